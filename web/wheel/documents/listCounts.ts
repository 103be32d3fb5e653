import { isEligible } from "../../engine";
import type { WheelEntry } from "./types";

// Counts over an entry list, remembered per list. Lists are replaced, never changed in place, so
// a view of a long wheel counts once, and an append carries the counts over instead of counting
// the whole list again.
const eligibleCounts = new WeakMap<readonly WheelEntry[], number>();
const duplicateCounts = new WeakMap<readonly WheelEntry[], number>();

/** The text two entries share when they are duplicates: trimmed and lower-cased. */
export function entryKey(text: string): string {
  return text.trim().toLowerCase();
}

/** Entries that take part in draws. */
export function eligibleCountOf(entries: readonly WheelEntry[]): number {
  const known = eligibleCounts.get(entries);
  if (known !== undefined) return known;
  let n = 0;
  for (const e of entries) if (isEligible(e)) n++;
  eligibleCounts.set(entries, n);
  return n;
}

/** Whether the duplicate count of the list is already known (counting it is not free). */
export function knowsDuplicateCount(entries: readonly WheelEntry[]): boolean {
  return duplicateCounts.has(entries);
}

/** d = entries minus distinct non-blank trimmed lower-cased texts. */
export function duplicateCountOf(entries: readonly WheelEntry[]): number {
  const known = duplicateCounts.get(entries);
  if (known !== undefined) return known;
  const distinct = new Set<string>();
  for (const e of entries) {
    const key = entryKey(e.text);
    if (key !== "") distinct.add(key);
  }
  const count = entries.length - distinct.size;
  duplicateCounts.set(entries, count);
  return count;
}

/**
 * Carries what is known of `base`'s counts over to `list`, which is `base` followed by `added`.
 * `addedDistinct`: no added entry shares a key with another entry of the list (an append that
 * dropped duplicates), so only blank ones add to the duplicate count.
 */
export function carryCounts(
  list: readonly WheelEntry[],
  base: readonly WheelEntry[],
  added: readonly WheelEntry[],
  addedDistinct: boolean,
): void {
  const eligible = eligibleCounts.get(base);
  if (eligible !== undefined) {
    let n = eligible;
    for (const e of added) if (isEligible(e)) n++;
    eligibleCounts.set(list, n);
  }
  const duplicates = duplicateCounts.get(base);
  if (addedDistinct && duplicates !== undefined) {
    let n = duplicates;
    for (const e of added) if (e.text.trim() === "") n++;
    duplicateCounts.set(list, n);
  }
}
