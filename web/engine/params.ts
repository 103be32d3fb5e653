// Parameter normalisation, shared by the draws and their canonical lines so both always agree.

/** The normalised winner count: a whole number of at least 1. */
export function normalizeWinnerCount(winnerCount: unknown): number {
  if (winnerCount === undefined || winnerCount === null) return 1;
  let c = Math.floor(Number(winnerCount));
  if (Number.isNaN(c) || c === 0) c = 1;
  return Math.max(1, c);
}

/** The normalised team count for a number of names: at least one team, never more than names. */
export function normalizeTeamCount(teamCount: unknown, nameCount: number): number {
  let t = Math.floor(Number(teamCount ?? 1));
  if (Number.isNaN(t) || t === 0) t = 1;
  return Math.max(1, Math.min(t, Math.max(1, nameCount)));
}

/** The normalised sample size: a whole number of at least 0. */
export function normalizeSampleSize(sampleSize: unknown): number {
  let s = Math.floor(Number(sampleSize));
  if (Number.isNaN(s)) s = 0;
  return Math.max(0, s);
}

// Unicode White_Space, which is not quite what String.prototype.trim removes (that adds U+FEFF
// and misses U+0085); verifiers in other languages can reproduce this set exactly.
const BLANK = /^\p{White_Space}*$/u;

/** True when the text holds nothing but white space. */
export function isBlank(text: string): boolean {
  return BLANK.test(text);
}

/** A candidate that takes part in draws: not switched off and not blank. */
export function isEligible(entry: { text: string; enabled?: boolean | null | undefined }): boolean {
  return entry.enabled !== false && !isBlank(entry.text);
}
