// Fitting a slice label into its box: wrap between words, then shrink, then break long words,
// and shorten the last line with "..." only when nothing else fits.

export type Measure = (text: string, size: number) => number;

export interface FittedLabel {
  readonly lines: readonly string[];
  readonly size: number;
  readonly lineHeight: number;
}

export const MIN_LABEL_SIZE = 7;
const ELLIPSIS = "...";
const MAX_LINES = 4;

export interface LabelBox {
  readonly width: number;
  readonly height: number;
}

/** Label box of a slice: narrower boxes on busier wheels, height from the slice's sweep. */
export function labelBox(radius: number, sweep: number, sliceCount: number): LabelBox {
  const factor = sliceCount <= 4 ? 0.74 : sliceCount <= 8 ? 0.62 : 0.48;
  return {
    width: radius * factor,
    height: Math.max(13, Math.sin(sweep / 2) * 0.66 * radius * 1.5),
  };
}

/** Base label size for a view of `size` pixels. */
export function baseLabelSize(viewSize: number, sliceCount: number): number {
  return Math.max(9, Math.min(18, 15 + (viewSize - 560) / 90) - (sliceCount > 12 ? 1 : 0));
}

/** Whether labels are drawn at all for this wheel. */
export function labelsShown(mode: "auto" | "all" | "none", sliceCount: number): boolean {
  return mode === "all" || (mode === "auto" && sliceCount <= 80);
}

function maxLinesFor(boxHeight: number, lineHeight: number): number {
  return Math.max(1, Math.min(MAX_LINES, Math.floor(boxHeight / lineHeight)));
}

/** Greedy word wrap; words wider than the box stay whole unless `breakWords`. */
function wrap(text: string, width: number, size: number, measure: Measure, breakWords: boolean) {
  const words = text.split(/\s+/).filter((w) => w !== "");
  const lines: string[] = [];
  let line = "";
  const pushWord = (word: string) => {
    if (!breakWords || measure(word, size) <= width) {
      const candidate = line === "" ? word : `${line} ${word}`;
      if (line !== "" && measure(candidate, size) > width) {
        lines.push(line);
        line = word;
      } else {
        line = candidate;
      }
      return;
    }
    // Too long for any line: finish the current one, then cut the word between characters.
    if (line !== "") lines.push(line);
    line = "";
    for (const ch of Array.from(word)) {
      if (line !== "" && measure(line + ch, size) > width) {
        lines.push(line);
        line = ch;
      } else {
        line += ch;
      }
    }
  };
  for (const word of words) pushWord(word);
  if (line !== "") lines.push(line);
  return lines;
}

/** Cuts characters off the end until the text plus "..." fits. */
export function shorten(text: string, width: number, size: number, measure: Measure): string {
  if (measure(text, size) <= width) return text;
  const chars = Array.from(text);
  while (chars.length > 0 && measure(chars.join("") + ELLIPSIS, size) > width) chars.pop();
  return chars.join("").trimEnd() + ELLIPSIS;
}

export function fitLabel(
  rawText: string,
  requestedSize: number,
  box: LabelBox,
  wrapText: boolean,
  measure: Measure,
): FittedLabel {
  const text = rawText.trim() === "" ? "Untitled" : rawText;
  const base = Math.max(8, Math.round(requestedSize));
  const fits = (lines: readonly string[], size: number) =>
    lines.every((l) => measure(l, size) <= box.width);
  const result = (lines: readonly string[], size: number): FittedLabel => ({
    lines,
    size,
    lineHeight: size * 1.05,
  });

  if (!wrapText) {
    for (let size = base; size >= MIN_LABEL_SIZE; size--) {
      if (measure(text, size) <= box.width) return result([text], size);
    }
    const size = Math.max(MIN_LABEL_SIZE, Math.ceil(0.75 * base));
    return result([shorten(text, box.width, size, measure)], size);
  }

  for (let size = base; size >= Math.max(MIN_LABEL_SIZE, Math.ceil(0.75 * base)); size--) {
    const lineHeight = size * 1.05;
    const lines = wrap(text, box.width, size, measure, false);
    if (
      lines.length <= maxLinesFor(box.height, lineHeight) &&
      fits(lines, size) &&
      lines.length * lineHeight <= box.height + 1
    ) {
      return result(lines, size);
    }
  }
  let last: FittedLabel = result([text], MIN_LABEL_SIZE);
  for (let size = base; size >= MIN_LABEL_SIZE; size--) {
    const allowed = maxLinesFor(box.height, size * 1.05);
    let lines = wrap(text, box.width, size, measure, true);
    let shortened = false;
    if (lines.length > allowed) {
      const tail = lines.slice(allowed - 1).join(" ");
      lines = [...lines.slice(0, allowed - 1), shorten(tail, box.width, size, measure)];
      shortened = true;
    }
    last = result(lines, size);
    if (!shortened && fits(lines, size)) return last;
  }
  return last;
}
