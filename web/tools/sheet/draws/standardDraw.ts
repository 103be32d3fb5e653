import { freshWitness, recordedShuffle, type DrawRecord } from "../../../engine";
import { sheetGuards, sheetShuffles } from "../model/columns";
import { fillFormulaCells, type ColumnLabel } from "../model/formula";
import { rowTarget } from "../model/sheets";
import type { SpinSheet } from "../model/types";
import { eligibleRows, rowKey, type SourceRow } from "./rows";

export interface StandardResult {
  readonly result: string[][];
  readonly record?: DrawRecord;
  /** The row keys in source order, when the rows were shuffled. */
  readonly inputs?: string[];
}

/**
 * Fills the row target with whole source rows: shuffled by the engine when the sheet shuffles,
 * without repeats (extra rows blank) when it guards, else wrapping around. Undefined: no result.
 */
export function standardDraw(
  sheet: SpinSheet,
  columnLabel: ColumnLabel,
  witness: Uint8Array = freshWitness(),
): StandardResult | undefined {
  const target = rowTarget(sheet);
  const rows = eligibleRows(sheet);
  if (target === 0 || rows.length === 0) return undefined;
  let order: readonly SourceRow[] = rows;
  let record: DrawRecord | undefined;
  let inputs: string[] | undefined;
  if (sheetShuffles(sheet.columns)) {
    const shuffled = recordedShuffle(witness, rows, (row) => rowKey(row.cells));
    order = shuffled.outcome;
    record = shuffled.record;
    inputs = rows.map((row) => rowKey(row.cells));
  }
  const guard = sheetGuards(sheet.columns);
  const blank = sheet.columns.map(() => "");
  const out: (readonly string[])[] = [];
  for (let i = 0; i < target; i++) {
    if (guard) out.push(order[i]?.cells ?? blank);
    else out.push(order[i % order.length]!.cells);
  }
  const result = fillFormulaCells(sheet.columns, out, columnLabel);
  return record && inputs ? { result, record, inputs } : { result };
}
