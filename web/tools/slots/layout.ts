import { WINDOW_ROWS } from "./strip";

export const DEFAULT_ROW_HEIGHT = 98;
export const MIN_ROW_HEIGHT = 72;
export const MAX_ROW_HEIGHT = 128;

/** Multi view: the reel window fills the height it is given (at least 240 px). */
export function multiRowHeight(availableHeight: number): number {
  const window = Math.max(240, availableHeight);
  return Math.max(48, Math.floor(window / WINDOW_ROWS));
}

/**
 * Single view on a computer or tablet: the chosen row height, unless the stage would overflow its
 * panel; then the window gives up the overflow, down to 200 px (160 px for an empty reel).
 */
export function singleRowHeight(
  base: number | undefined,
  overflowPx: number,
  empty: boolean,
): number {
  const row = base !== undefined && Number.isFinite(base) && base > 0 ? base : DEFAULT_ROW_HEIGHT;
  if (overflowPx <= 0) return row;
  const window = Math.max(empty ? 160 : 200, row * WINDOW_ROWS - overflowPx);
  return Math.max(empty ? 32 : 40, Math.min(row, Math.floor(window / WINDOW_ROWS)));
}

/** Single view on a phone: the window fits the screen. */
export function phoneRowHeight(windowHeight: number, empty: boolean, landscape: boolean): number {
  const floor = landscape ? (empty ? 24 : 34) : empty ? 32 : 40;
  return Math.max(floor, Math.floor(windowHeight / WINDOW_ROWS));
}

/** Columns of the reel set. */
export function reelColumns(reelCount: number, multiView: boolean): number {
  if (!multiView || reelCount <= 1) return 1;
  if (reelCount <= 4) return reelCount;
  return 3;
}

export interface RowText {
  readonly size: number;
  /** Whether the text may wrap onto a second line. */
  readonly twoLines: boolean;
}

/**
 * A row's text size from the entry's reel size f, the trimmed text length and the row height:
 * long texts shrink, but never below 12 px (compact reels) or 15 px.
 */
export function rowTextSize(
  text: string,
  rowHeight: number,
  compact: boolean,
  fontSize = 24,
): RowText {
  const f = fontSize;
  const a = text.trim().length;
  if (compact) {
    return {
      size: Math.max(
        12,
        Math.min(f, Math.floor(0.27 * rowHeight), f - Math.ceil(Math.max(0, a - 12) / 3.2)),
      ),
      twoLines: false,
    };
  }
  return {
    size: Math.max(
      15,
      Math.min(f, Math.floor(0.34 * rowHeight), f - Math.ceil(Math.max(0, a - 22) / 4.8)),
    ),
    twoLines: rowHeight >= 90 && a > 18,
  };
}

/** Compact reels: on a phone, and in multi view with four or more reels or a narrow card. */
export function isCompactReel(
  phone: boolean,
  multiView: boolean,
  reelCount: number,
  cardWidth: number,
): boolean {
  return phone || (multiView && (reelCount >= 4 || cardWidth < 340));
}
