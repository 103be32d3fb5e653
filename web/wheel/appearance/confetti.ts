import confetti from "canvas-confetti";
import { prefersReducedMotion } from "./appearanceStore";

export interface ConfettiThrow {
  readonly particleCount: number;
  readonly spread: number;
  /** Fraction of the page height the burst starts from. */
  readonly originY?: number;
  readonly colors: readonly string[];
}

/** Throws confetti unless motion is reduced; returns whether it was thrown. */
export function throwConfetti(options: ConfettiThrow): boolean {
  if (prefersReducedMotion()) return false;
  try {
    void confetti({
      particleCount: options.particleCount,
      spread: options.spread,
      origin: { y: options.originY ?? 0.58 },
      colors: [...options.colors],
    });
    return true;
  } catch {
    return false;
  }
}

/** The celebration of a spin: 90 particles at spread 64 for one winner, 130 at 78 for several. */
export function celebrateWinners(winnerCount: number, colors: readonly string[]): boolean {
  return winnerCount > 1
    ? throwConfetti({ particleCount: 130, spread: 78, colors })
    : throwConfetti({ particleCount: 90, spread: 64, colors });
}
