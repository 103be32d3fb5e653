// The share card's words: its items, how names are joined, how text is fitted into lines, and the
// exported file's name. Measuring is passed in, so the rules run (and are tested) without a canvas.
import type { CardFormatId } from "./cardDesigns";

export interface CardItem {
  readonly name: string;
  /** The wheel the name was drawn on. */
  readonly title: string;
  readonly champion?: boolean;
}

export interface CardResult {
  readonly winnerText: string;
  readonly wheelTitle: string;
}

/** One item per result. */
export function resultItems(results: readonly CardResult[]): CardItem[] {
  return results.map((r) => ({ name: r.winnerText, title: r.wheelTitle }));
}

/** The single item of a last-one-standing card. */
export function championItems(name: string, results: readonly CardResult[]): CardItem[] {
  return [{ name, title: results[0]?.wheelTitle || "Turnaki", champion: true }];
}

export function isChampionCard(items: readonly CardItem[]): boolean {
  return items.some((i) => i.champion === true);
}

/** "Ann & Bo" for one or two names, "Ann / Bo / Cy" for more. */
export function joinNames(items: readonly CardItem[]): string {
  return items.map((i) => i.name).join(items.length > 2 ? " / " : " & ");
}

/** The distinct non-empty wheel titles, joined with " + ". */
export function joinTitles(items: readonly CardItem[]): string {
  const titles = new Set<string>();
  for (const item of items) if (item.title.trim() !== "") titles.add(item.title.trim());
  return [...titles].join(" + ");
}

export function cardFileName(items: readonly CardItem[], format: CardFormatId): string {
  const slug =
    (items[0]?.name ?? "")
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, "-")
      .replace(/^-+|-+$/g, "")
      .slice(0, 36) || "winner";
  return `turnaki-${slug}-${format}.png`;
}

const graphemeSegmenter =
  typeof Intl !== "undefined" && "Segmenter" in Intl
    ? new Intl.Segmenter(undefined, { granularity: "grapheme" })
    : undefined;

/** User-perceived characters, so emoji and combined letters are never cut in half. */
export function graphemes(text: string): string[] {
  if (graphemeSegmenter) return Array.from(graphemeSegmenter.segment(text), (s) => s.segment);
  return Array.from(text);
}

/** Width of a text at a font size, in card pixels. */
export type Measure = (text: string, size: number) => number;

export interface FittedText {
  readonly size: number;
  readonly lines: readonly string[];
}

const ELLIPSIS = "...";
const MIN_KEPT = 4;

interface Piece {
  readonly text: string;
  /** Joined to the piece before it with a space (a word), or without (part of a split word). */
  readonly spaced: boolean;
}

/** A word too wide for a line on its own is split between characters. */
function splitWide(word: string, size: number, limit: number, measure: Measure): Piece[] {
  if (measure(word, size) <= limit) return [{ text: word, spaced: true }];
  const pieces: Piece[] = [];
  let piece = "";
  for (const g of graphemes(word)) {
    if (piece !== "" && measure(piece + g, size) > limit) {
      pieces.push({ text: piece, spaced: pieces.length === 0 });
      piece = g;
    } else {
      piece += g;
    }
  }
  if (piece !== "") pieces.push({ text: piece, spaced: pieces.length === 0 });
  return pieces;
}

const joined = (line: string, piece: Piece) =>
  piece.spaced ? `${line} ${piece.text}` : line + piece.text;

/**
 * Lines of at most `limit` wide, broken between words, at most `maxLines`; when more would be
 * needed, the last line holds the rest, shortened a character at a time (never below four) until
 * it fits with "..." after it.
 */
export function breakLines(
  text: string,
  size: number,
  limit: number,
  maxLines: number,
  measure: Measure,
): string[] {
  const pieces = text
    .split(/\s+/)
    .filter((w) => w !== "")
    .flatMap((w) => splitWide(w, size, limit, measure));
  const lines: string[] = [];
  let k = 0;
  while (k < pieces.length && lines.length < maxLines) {
    let line = pieces[k++]!.text;
    while (k < pieces.length && measure(joined(line, pieces[k]!), size) <= limit) {
      line = joined(line, pieces[k++]!);
    }
    lines.push(line);
  }
  if (k < pieces.length && lines.length > 0) {
    let restText = lines.pop()!;
    while (k < pieces.length) restText = joined(restText, pieces[k++]!);
    let rest = graphemes(restText);
    while (rest.length > MIN_KEPT && measure(rest.join("") + ELLIPSIS, size) > limit) {
      rest = rest.slice(0, -1);
      // A space never counts as one of the kept characters, nor stands before the dots.
      while (rest.length > 0 && /^\s$/.test(rest[rest.length - 1]!)) rest = rest.slice(0, -1);
    }
    lines.push(rest.join("") + ELLIPSIS);
  }
  return lines;
}

/** The names' size: from `start` down in steps of 4 while too wide and above 42; then the lines. */
export function fitNames(
  text: string,
  start: number,
  limit: number,
  maxLines: number,
  measure: Measure,
): FittedText {
  let size = start;
  while (measure(text, size) > limit && size > 42) size -= 4;
  return { size, lines: breakLines(text, size, limit, maxLines, measure) };
}

const RTL_FIRST_STRONG =
  /^[^\p{L}]*[\p{Script=Hebrew}\p{Script=Arabic}\p{Script=Syriac}\p{Script=Thaana}\p{Script=Nko}\p{Script=Adlam}]/u;

/** The base direction of a text, from its first letter. */
export function textDirection(text: string): "rtl" | "ltr" {
  return RTL_FIRST_STRONG.test(text) ? "rtl" : "ltr";
}
