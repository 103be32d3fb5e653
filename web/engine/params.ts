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

// White space as String.prototype.trim removes it (ECMAScript WhiteSpace and LineTerminator), so
// the wheel, the odds and the draw agree on blank entries; listed unit by unit (every member is a
// single UTF-16 code unit) so verifiers in other languages can reproduce the set exactly.
function isWhiteSpaceUnit(u: number): boolean {
  if (u <= 0x20) return u === 0x20 || (u >= 0x09 && u <= 0x0d);
  if (u < 0xa0) return false;
  return (
    u === 0xa0 ||
    u === 0x1680 ||
    (u >= 0x2000 && u <= 0x200a) ||
    u === 0x2028 ||
    u === 0x2029 ||
    u === 0x202f ||
    u === 0x205f ||
    u === 0x3000 ||
    u === 0xfeff
  );
}

/** True when the text holds nothing but white space. */
export function isBlank(text: string): boolean {
  for (let i = 0; i < text.length; i++) if (!isWhiteSpaceUnit(text.charCodeAt(i))) return false;
  return true;
}

/** A candidate that takes part in draws: not switched off and not blank. */
export function isEligible(entry: { text: string; enabled?: boolean | null | undefined }): boolean {
  return entry.enabled !== false && !isBlank(entry.text);
}
