// Rows cross from the import worker to the page as one string, the end offset of every cell and
// the cell count of every row. Cloning a hundred thousand small arrays costs the page far more
// than rebuilding them from slices of one string.

export interface PackedRows {
  readonly text: string;
  /** The end of each cell in `text`, row after row. */
  readonly ends: Uint32Array;
  /** How many cells each row has. */
  readonly widths: Uint32Array;
}

export function packRows(rows: readonly (readonly string[])[]): PackedRows {
  let cells = 0;
  for (const row of rows) cells += row.length;
  const ends = new Uint32Array(cells);
  const widths = new Uint32Array(rows.length);
  const parts = new Array<string>(cells);
  let at = 0;
  let i = 0;
  for (let r = 0; r < rows.length; r++) {
    const row = rows[r]!;
    widths[r] = row.length;
    for (const cell of row) {
      parts[i] = cell;
      at += cell.length;
      ends[i++] = at;
    }
  }
  return { text: parts.join(""), ends, widths };
}

export function unpackRows({ text, ends, widths }: PackedRows): string[][] {
  const rows = new Array<string[]>(widths.length);
  let start = 0;
  let i = 0;
  for (let r = 0; r < widths.length; r++) {
    const row = new Array<string>(widths[r]!);
    for (let k = 0; k < row.length; k++) {
      const end = ends[i++]!;
      row[k] = text.slice(start, end);
      start = end;
    }
    rows[r] = row;
  }
  return rows;
}
