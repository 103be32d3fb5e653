import {
  encodeReceiptLink,
  freshWitness,
  recordedWinners,
  RECEIPT_LIMITS,
  RECEIPT_PREFIX,
  type DrawEntry,
  type DrawRecord,
} from "../../../engine";
import { fillFormulaCells, type ColumnLabel } from "../model/formula";
import type { SpinSheet } from "../model/types";
import { eligibleRows, rowKey } from "./rows";

export const MAX_ROWS_TO_DRAW = 999;

export interface RowDrawResult {
  /** The drawn rows in draw order, formula cells filled. */
  readonly rows: string[][];
  /** Each drawn row's index among the eligible rows. */
  readonly rowIndexes: number[];
  readonly record: DrawRecord;
  /** The row keys of every eligible row, in source order. */
  readonly inputs: string[];
  readonly options: { readonly winnerCount: number; readonly allowRepeats: boolean };
}

/** The count field read as a whole number in 1..999; blank or non-numeric text reads as 1. */
export function readRowsToDraw(text: string): number {
  const value = Math.trunc(Number(text.trim()));
  if (text.trim() === "" || !Number.isFinite(value)) return 1;
  return Math.min(MAX_ROWS_TO_DRAW, Math.max(1, value));
}

export function rowDrawEntries(inputs: readonly string[]): DrawEntry[] {
  return inputs.map((text, index) => ({ id: String(index), text }));
}

/** Draws whole rows at once with the winners operation; undefined when no row is eligible. */
export function rowDraw(
  sheet: SpinSheet,
  count: number,
  noRepeats: boolean,
  columnLabel: ColumnLabel,
  witness: Uint8Array = freshWitness(),
): RowDrawResult | undefined {
  const rows = eligibleRows(sheet);
  if (rows.length === 0) return undefined;
  const inputs = rows.map((row) => rowKey(row.cells));
  const winnerCount = noRepeats ? Math.min(count, rows.length) : count;
  const options = { winnerCount, allowRepeats: !noRepeats };
  const { outcome, record } = recordedWinners(witness, rowDrawEntries(inputs), {
    weighted: false,
    ...options,
  });
  const rowIndexes = outcome.map((entry) => Number(entry.id));
  const drawn = rowIndexes.map((index) => rows[index]!.cells);
  return {
    rows: fillFormulaCells(sheet.columns, drawn, columnLabel),
    rowIndexes,
    record,
    inputs,
    options,
  };
}

/** The receipt link fragment for a row draw, or undefined when it exceeds the link's limits. */
export function rowDrawReceiptLink(draw: RowDrawResult): string | undefined {
  if (draw.inputs.length > RECEIPT_LIMITS.inputs) return undefined;
  const link = encodeReceiptLink({
    record: draw.record,
    inputs: draw.inputs,
    options: { ...draw.options },
    kind: "sheet-rows",
  });
  return link.length - RECEIPT_PREFIX.length > RECEIPT_LIMITS.encodedLength ? undefined : link;
}
