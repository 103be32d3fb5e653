import { isEligible } from "../../engine";
import type { Wheel } from "../../wheel";

/** At most this many reels roll together. */
export const MAX_REELS = 6;

export interface ReelSetSource {
  readonly wheels: readonly Wheel[];
  readonly activeWheelId: string;
  readonly multiView: boolean;
}

/**
 * The reels on screen: in multi view the enabled wheels in library order (the active wheel alone
 * when none is enabled), at most six; in single view the active wheel.
 */
export function reelSet(source: ReelSetSource): Wheel[] {
  const active = source.wheels.filter((w) => w.id === source.activeWheelId);
  if (!source.multiView) return active;
  const enabled = source.wheels.filter((w) => w.enabled).slice(0, MAX_REELS);
  return enabled.length > 0 ? enabled : active;
}

/** A reel rolls with one eligible entry (a wheel needs two). */
export function isRollable(wheel: Wheel): boolean {
  return wheel.entries.some(isEligible);
}

export function canRoll(reels: readonly Wheel[]): boolean {
  return reels.length > 0 && reels.every(isRollable);
}

/**
 * In Slots a wheel called "New wheel" (or the language's own default title), with or without a
 * number, shows as "New slot" keeping the number.
 */
export function slotTitle(title: string, newSlot: string, newWheel = "New wheel"): string {
  for (const base of new Set(["New wheel", newWheel])) {
    if (title === base) return newSlot;
    const rest = title.startsWith(`${base} `) ? title.slice(base.length + 1) : "";
    if (/^\d+$/.test(rest)) return `${newSlot} ${rest}`;
  }
  return title;
}
