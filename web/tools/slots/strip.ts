import { isEligible } from "../../engine";
import type { Wheel } from "../../wheel";

/** The target a reel lands on: the drawn entry. */
export interface ReelTarget {
  readonly winnerText: string;
  readonly winnerEntryId?: string | undefined;
}

export interface StripRow {
  readonly text: string;
  /** The entry the row shows; none for a placeholder or a row made for a drawn text. */
  readonly entryId?: string;
  /** The entry's own reel text size, when it has one. */
  readonly fontSize?: number;
}

export interface Strip {
  readonly rows: readonly StripRow[];
  /** The row that ends on the selection line. */
  readonly landingIndex: number;
}

/** Rows before the landing row in a rolling strip. */
export const ROLL_LEAD_ROWS = 28;
/** A reel window shows this many rows; the selection line is on the middle one. */
export const WINDOW_ROWS = 5;
export const SELECTION_ROW = 2;

function rowOf(entry: Wheel["entries"][number]): StripRow {
  const size = entry.visual.slotFontSize;
  return { text: entry.text, entryId: entry.id, ...(size !== undefined ? { fontSize: size } : {}) };
}

/** The reel's rows: its eligible entries, or one placeholder row when it has none. */
export function reelRows(wheel: Wheel, placeholder: string): StripRow[] {
  const rows = wheel.entries.filter(isEligible).map(rowOf);
  return rows.length > 0 ? rows : [{ text: placeholder }];
}

/**
 * The strip of one reel. Rolling: 28 rows cycling through the entries, the landing row (the
 * drawn entry by id and text, else the first with its text, else a row of the drawn text), then
 * the first and second entries, so the landing row is third from the end. Idle: the entries
 * cycled to at least five rows, three times over.
 */
export function buildStrip(rows: readonly StripRow[], target?: ReelTarget): Strip {
  const n = rows.length;
  if (!target) {
    const length = Math.max(WINDOW_ROWS, 3 * n);
    return {
      rows: Array.from({ length }, (_, k) => rows[k % n] as StripRow),
      landingIndex: SELECTION_ROW,
    };
  }
  const lead = Array.from({ length: ROLL_LEAD_ROWS }, (_, k) => rows[k % n] as StripRow);
  const landing = rows.find(
    (r) =>
      r.entryId !== undefined && r.entryId === target.winnerEntryId && r.text === target.winnerText,
  ) ??
    rows.find((r) => r.entryId !== undefined && r.text === target.winnerText) ?? {
      text: target.winnerText,
    };
  const first = rows[0] as StripRow;
  const second = rows[1] ?? first;
  return { rows: [...lead, landing, first, second], landingIndex: ROLL_LEAD_ROWS };
}

/** How far the strip moves up so the landing row ends on the selection line (px). */
export function stripOffset(strip: Strip, rowHeight: number): number {
  return (strip.landingIndex - SELECTION_ROW) * rowHeight;
}

// ---- The compact reel of live rooms and shared views ----

export const COMPACT_ROW_PX = 60;
export const COMPACT_MAX_REELS = 6;
export const COMPACT_DELAY_PER_REEL_MS = 60;

export interface CompactEntry {
  readonly id: string;
  readonly text: string;
}

export interface CompactStrip {
  readonly texts: readonly string[];
  readonly landingIndex: number;
  /** The strip's end position (px, negative moves up); it starts at 0. */
  readonly offsetPx: number;
}

/**
 * The compact strip: the enabled texts repeated ceil(26 / n) + 2 times, landing near the end on
 * the drawn entry (by id and text, else by text); a drawn text that matches no entry replaces the
 * row n from the end. The landing row rests on the line below the top row.
 */
export function compactStrip(entries: readonly CompactEntry[], result?: ReelTarget): CompactStrip {
  const texts = entries.map((e) => e.text);
  const n = texts.length;
  if (!result || n === 0) {
    const shown = n === 0 && result ? [result.winnerText] : texts;
    const landingIndex = n === 0 && result ? 0 : -1;
    return { texts: shown, landingIndex, offsetPx: 0 };
  }
  const repeats = Math.ceil(26 / n) + 2;
  const strip: string[] = [];
  for (let r = 0; r < repeats; r++) strip.push(...texts);
  const byId =
    result.winnerEntryId !== undefined
      ? entries.findIndex((e) => e.id === result.winnerEntryId && e.text === result.winnerText)
      : -1;
  const i = byId >= 0 ? byId : entries.findIndex((e) => e.text === result.winnerText);
  let landingIndex: number;
  if (i >= 0) {
    landingIndex = strip.length - 2 * n + i;
  } else {
    landingIndex = strip.length - n;
    strip[landingIndex] = result.winnerText;
  }
  return { texts: strip, landingIndex, offsetPx: (1 - landingIndex) * COMPACT_ROW_PX };
}
