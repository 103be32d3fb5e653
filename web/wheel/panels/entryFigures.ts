import { isEligible } from "../../engine";
import type { Wheel } from "../documents";

/** d = entries minus distinct non-blank trimmed lower-cased texts. */
export function duplicateCount(wheel: Pick<Wheel, "entries">): number {
  const distinct = new Set<string>();
  for (const e of wheel.entries) {
    const key = e.text.trim().toLowerCase();
    if (key !== "") distinct.add(key);
  }
  return wheel.entries.length - distinct.size;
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
): Array<{ color: string; off: boolean } | null> {
  const palette = wheel.settings.colorPalette;
  let k = 0;
  let enabledIndex = 0;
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
