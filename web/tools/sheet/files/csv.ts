// The spreadsheet CSV reader. Its grammar is our own file format's (a double quote opens a quoted
// stretch anywhere in a cell, a quoted line break stays in its cell), so it is written here rather
// than taken from a general CSV library, whose rules differ in those corners.

export type CsvDelimiter = "," | ";";

/** ";" when the first line (outside quotes) has more semicolons than commas, else ",". */
export function detectDelimiter(text: string): CsvDelimiter {
  let commas = 0;
  let semicolons = 0;
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text.charCodeAt(i);
    if (ch === 34) quoted = !quoted;
    else if (!quoted) {
      if (ch === 10 || ch === 13) break;
      if (ch === 44) commas++;
      else if (ch === 59) semicolons++;
    }
  }
  return semicolons > commas ? ";" : ",";
}

export interface CsvLimits {
  /** Refuse input with more cells in one row than this. */
  readonly maxColumns?: number;
  /** Refuse input with more rows than this. */
  readonly maxRows?: number;
}

export class CsvTooLargeError extends Error {
  readonly code = "too-large";
  constructor() {
    super("The CSV text has more rows or columns than can be imported.");
  }
}

/** Rows of cells; the last row is kept when it has a non-blank cell or is the only row. */
export function parseCsv(
  input: string,
  delimiter: CsvDelimiter,
  limits: CsvLimits = {},
): string[][] {
  const maxColumns = limits.maxColumns ?? Infinity;
  const maxRows = limits.maxRows ?? Infinity;
  const text = input.charCodeAt(0) === 0xfeff ? input.slice(1) : input;
  const delim = delimiter.charCodeAt(0);
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = "";
  let quoted = false;
  let runStart = 0;
  // Characters are copied in runs between the special ones, which keeps big files fast.
  const flushRun = (end: number) => {
    if (end > runStart) cell += text.slice(runStart, end);
  };
  for (let i = 0; i < text.length; i++) {
    const ch = text.charCodeAt(i);
    if (quoted) {
      if (ch !== 34) continue;
      flushRun(i);
      if (text.charCodeAt(i + 1) === 34) {
        cell += '"';
        i++;
      } else {
        quoted = false;
      }
      runStart = i + 1;
      continue;
    }
    if (ch === 34) {
      flushRun(i);
      quoted = true;
      runStart = i + 1;
    } else if (ch === delim) {
      flushRun(i);
      row.push(cell);
      if (row.length >= maxColumns) throw new CsvTooLargeError();
      cell = "";
      runStart = i + 1;
    } else if (ch === 10) {
      // A CR just before the break (outside quotes) belongs to the break.
      flushRun(i > runStart && text.charCodeAt(i - 1) === 13 ? i - 1 : i);
      row.push(cell);
      rows.push(row);
      if (rows.length > maxRows) throw new CsvTooLargeError();
      row = [];
      cell = "";
      runStart = i + 1;
    }
  }
  const end = text.length;
  flushRun(!quoted && end > runStart && text.charCodeAt(end - 1) === 13 ? end - 1 : end);
  row.push(cell);
  if (row.some((c) => c.trim() !== "") || rows.length === 0) rows.push(row);
  return rows;
}

/** Detects the delimiter, then parses. */
export function readCsv(text: string, limits: CsvLimits = {}): string[][] {
  return parseCsv(text, detectDelimiter(text), limits);
}
