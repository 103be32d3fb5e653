import { lengthPrefixedJoin, splitLengthPrefixed } from "../../../engine";
import { isFormulaColumn } from "../model/columns";
import { readLines } from "../model/lines";
import type { SheetColumn, SpinSheet } from "../model/types";

/** A source row: one cell per column (formula cells empty) and its line index. */
export interface SourceRow {
  readonly index: number;
  readonly cells: readonly string[];
}

/** The row's identity for the engine: each cell's length, ":" and text, joined by "|". */
export function rowKey(cells: readonly string[]): string {
  return lengthPrefixedJoin(cells);
}

export function rowFromKey(key: string): string[] | undefined {
  return splitLengthPrefixed(key);
}

/** Every source row: line k of each data column, empty for formula columns. */
export function sourceRows(columns: readonly SheetColumn[]): SourceRow[] {
  const lines = columns.map((c) => (isFormulaColumn(c) ? [] : readLines(c.entriesText)));
  const height = Math.max(0, ...lines.map((l) => l.length));
  const rows: SourceRow[] = [];
  for (let index = 0; index < height; index++) {
    rows.push({ index, cells: lines.map((l) => l[index] ?? "") });
  }
  return rows;
}

/** Rows with at least one non-blank data cell; in "first" mode the first data column anchors. */
export function eligibleRows(sheet: Pick<SpinSheet, "columns" | "rowMode">): SourceRow[] {
  const { columns } = sheet;
  const anchored =
    sheet.rowMode === "first" && columns[0] !== undefined && !isFormulaColumn(columns[0]);
  return sourceRows(columns).filter(
    (row) => row.cells.some((cell) => cell !== "") && (!anchored || row.cells[0] !== ""),
  );
}
