import { useEffect, useState } from "react";
import { isEligible } from "../../engine";
import { duplicateCountOf, knowsDuplicateCount, type Wheel, type WheelEntry } from "../documents";

/**
 * d = entries minus distinct non-blank trimmed lower-cased texts, remembered per entry list, so
 * a render of a long list counts once.
 */
export function duplicateCount(wheel: Pick<Wheel, "entries">): number {
  return duplicateCountOf(wheel.entries);
}

/** Up to this many entries an unknown duplicate count is counted during the render. */
export const COUNT_DUPLICATES_AT_ONCE = 5000;

/**
 * The duplicate count of a list, or undefined while a long list's count waits for idle time:
 * counting 100,000 texts must not hold the render that shows them.
 */
export function useDuplicateCount(entries: readonly WheelEntry[]): number | undefined {
  const now = entries.length <= COUNT_DUPLICATES_AT_ONCE || knowsDuplicateCount(entries);
  const [, setCounted] = useState<readonly WheelEntry[] | null>(null);
  useEffect(() => {
    if (now) return;
    const count = () => {
      duplicateCountOf(entries);
      setCounted(entries);
    };
    if (typeof window.requestIdleCallback === "function") {
      const id = window.requestIdleCallback(count, { timeout: 500 });
      return () => window.cancelIdleCallback(id);
    }
    const id = window.setTimeout(count, 50);
    return () => window.clearTimeout(id);
  }, [entries, now]);
  return now ? duplicateCountOf(entries) : undefined;
}

/**
 * Each entry's chance in percent, by its stored weight (1 each when unweighted) over the sum of
 * the eligible entries; 0 for an entry that is not drawn.
 */
export function entryChances(wheel: Pick<Wheel, "entries" | "settings">): Map<string, number> {
  const weighted = wheel.settings.weightedEntries;
  let sum = 0;
  for (const e of wheel.entries) if (isEligible(e)) sum += weighted ? e.weight : 1;
  const out = new Map<string, number>();
  for (const e of wheel.entries) {
    const share = isEligible(e) && sum > 0 ? ((weighted ? e.weight : 1) / sum) * 100 : 0;
    out.set(e.id, share);
  }
  return out;
}

/** One decimal between 0 and 1 %, else none, then "%". */
export function chanceDigits(percent: number): number {
  return percent > 0 && percent < 1 ? 1 : 0;
}

/**
 * The dot colour of every typed line of the list view: blank lines none; the k-th non-blank line
 * belongs to the k-th entry; an enabled entry takes its own colour or the palette colour at its
 * place among the enabled lines; a disabled one its own colour or the first palette colour.
 */
export function lineDots(
  lines: readonly string[],
  wheel: Pick<Wheel, "entries" | "settings">,
  /** Entry shown on the first line, when the lines are one page of a long list. */
  first = 0,
): Array<{ color: string; off: boolean } | null> {
  const palette = wheel.settings.colorPalette;
  let k = first;
  let enabledIndex = 0;
  for (let i = 0; i < first && i < wheel.entries.length; i++) {
    if (wheel.entries[i]?.enabled !== false) enabledIndex++;
  }
  return lines.map((line) => {
    if (line.trim() === "") return null;
    const entry = wheel.entries[k++];
    const enabled = entry ? entry.enabled !== false : true;
    if (!enabled) return { color: entry?.color ?? palette[0] ?? "#19D5FF", off: true };
    const color = entry?.color ?? palette[enabledIndex % Math.max(1, palette.length)] ?? "#19D5FF";
    enabledIndex++;
    return { color, off: false };
  });
}

/** Rows 56 px high; rows near the visible part are built, eight rows of margin above. */
export const ROW_HEIGHT = 56;
export const VIRTUAL_THRESHOLD = 80;

export function visibleRows(
  count: number,
  scrollTop: number,
  viewportHeight: number,
  rowHeight = ROW_HEIGHT,
): { start: number; end: number } {
  const first = Math.floor(Math.max(0, scrollTop) / rowHeight);
  const start = Math.max(0, first - 8);
  const end = Math.min(count, Math.ceil((Math.max(0, scrollTop) + viewportHeight) / rowHeight) + 8);
  return { start, end: Math.max(start, end) };
}

/** Extra rows built ahead in the scroll direction, so the built set changes every few rows. */
export const BUILD_AHEAD = 8;

/**
 * The rows to keep built for the visible range `needed`: the built range `prev` while it still
 * covers `needed` (nothing is rebuilt while scrolling within it), else `needed` widened by
 * BUILD_AHEAD rows on the side the list is moving towards.
 */
export function rowsToBuild(
  prev: { start: number; end: number },
  needed: { start: number; end: number },
  count: number,
): { start: number; end: number } {
  const span = needed.end - needed.start;
  if (
    prev.start <= needed.start &&
    prev.end >= needed.end &&
    prev.end <= count &&
    prev.end - prev.start <= span + 2 * BUILD_AHEAD
  ) {
    return prev;
  }
  if (needed.end > prev.end) {
    return { start: needed.start, end: Math.min(count, needed.end + BUILD_AHEAD) };
  }
  return { start: Math.max(0, needed.start - BUILD_AHEAD), end: needed.end };
}

/** Above this many entries the list view shows one page of lines at a time. */
export const LIST_PAGED_ABOVE = 2000;
export const LIST_PAGE_LINES = 1000;

/** The pages of the list view: one page for short lists, else pages of LIST_PAGE_LINES. */
export function listPages(count: number): number {
  return count > LIST_PAGED_ABOVE ? Math.ceil(count / LIST_PAGE_LINES) : 1;
}
