import type { Wheel } from "../documents";

export interface ConfettiRequest {
  readonly particleCount: number;
  readonly spread: number;
  /** Vertical origin as a fraction of the viewport height. */
  readonly originY: number;
  readonly colors: readonly string[];
}

/**
 * Sound and celebration hooks of the spin. They do nothing until the appearance module fills
 * them in with `setStudioEffects`; the spin flow calls them at the moments named.
 */
export interface StudioEffects {
  /**
   * Called once when the browser is idle after the studio appears: the place for slow set-up
   * (creating the audio context takes a quarter of a second in some browsers) so that the
   * first spin's first frame is not held up by it.
   */
  prepare(): void;
  /** A spin (or a multi-view batch) begins: ambience and drone. */
  spinStart(wheel: Wheel): void;
  /** The spin ended, with or without a result. */
  spinStop(): void;
  /** Each launch of the wheel (also before every place with "spin for each winner"). */
  launch(wheel: Wheel): void;
  /** The pointer passed a slice boundary; `speed` in rad/s, 0 while settling. */
  tick(wheel: Wheel, speed: number): void;
  /** Results were recorded and are being shown. */
  win(wheel: Wheel, winnerCount: number): void;
  stopWinSounds(): void;
  confetti(request: ConfettiRequest): void;
  /** The app setting or the system preference asks for reduced motion. */
  reducedMotion(): boolean;
}

function systemReducedMotion(): boolean {
  return (
    typeof window !== "undefined" &&
    typeof window.matchMedia === "function" &&
    window.matchMedia("(prefers-reduced-motion: reduce)").matches
  );
}

const silent: StudioEffects = {
  prepare: () => undefined,
  spinStart: () => undefined,
  spinStop: () => undefined,
  launch: () => undefined,
  tick: () => undefined,
  win: () => undefined,
  stopWinSounds: () => undefined,
  confetti: () => undefined,
  reducedMotion: systemReducedMotion,
};

let effects: StudioEffects = silent;

export function studioEffects(): StudioEffects {
  return effects;
}

/** Fills in some or all hooks; the rest keep their current behaviour. */
export function setStudioEffects(partial: Partial<StudioEffects>): void {
  effects = { ...effects, ...partial };
}

/** Live-room state the spin flow must respect; nobody is live until the live module says so. */
export interface LiveSpinGate {
  /** A viewer of the user's live room holds control. */
  viewerHasControl(): boolean;
  /** The user hosts a live room (spin-for-each-winner animates once then). */
  hostingRoom(): boolean;
}

let liveGate: LiveSpinGate = { viewerHasControl: () => false, hostingRoom: () => false };

export function liveSpinGate(): LiveSpinGate {
  return liveGate;
}

export function setLiveSpinGate(gate: LiveSpinGate): void {
  liveGate = gate;
}
