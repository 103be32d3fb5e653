/** The longest a reel may roll (ms). */
export const MAX_REEL_MS = 30_000;
/** Each later reel stops this much after the one before it (ms)… */
export const REEL_STAGGER_MS = 420;
/** …and every reel of a set rolls this much longer per reel in the set (ms). */
export const REEL_SET_EXTRA_MS = 120;
/** The pause between the last reel stopping and the result (ms). */
export const RESULT_DELAY_MS = 280;
/** The reel's easing: it overshoots a touch and settles on the line. */
export const REEL_EASING = "cubic-bezier(0.14, 0.84, 0.26, 1.035)";

export const FIRST_TICK_GAP_MS = 48;
export const TICK_GROWTH = 1.13;
export const LAST_TICK_GAP_MS = 300;
/** Ticks stop once this share of the roll has passed. */
export const TICK_SPAN = 0.94;

/** How long reel `index` (from 0) of `count` reels rolls. */
export function reelDurationMs(spinDurationMs: number, index: number, count: number): number {
  return Math.min(
    MAX_REEL_MS,
    spinDurationMs + REEL_STAGGER_MS * index + REEL_SET_EXTRA_MS * count,
  );
}

/** Each reel's roll time and the roll's length (the longest of them). */
export function rollTimes(spinDurations: readonly number[]): { reels: number[]; lengthMs: number } {
  const reels = spinDurations.map((d, i) => reelDurationMs(d, i, spinDurations.length));
  return { reels, lengthMs: reels.length > 0 ? Math.max(...reels) : 0 };
}

/** When the result is handed over, measured from the roll's start. */
export function completionDelayMs(lengthMs: number, reducedMotion: boolean): number {
  return reducedMotion ? RESULT_DELAY_MS : lengthMs + RESULT_DELAY_MS;
}

/**
 * The moments (ms from the roll's start) at which a tick sounds: at once, then after gaps that
 * start at 48 ms and grow by 13 % per tick up to 300 ms, while the roll is under 94 % done.
 */
export function tickTimes(lengthMs: number): number[] {
  const times: number[] = [];
  let at = 0;
  let gap = FIRST_TICK_GAP_MS;
  while (at < TICK_SPAN * lengthMs) {
    times.push(at);
    at += gap;
    gap = Math.min(LAST_TICK_GAP_MS, gap * TICK_GROWTH);
  }
  return times;
}
