import { nonBlankLines, readLines } from "./lines";
import type { SheetColumn } from "./types";

/** The formula of a formula column, or undefined for a data column. */
export function formulaOf(column: Pick<SheetColumn, "entriesText">): string | undefined {
  const first = readLines(column.entriesText).find((line) => line !== "");
  if (first === undefined) return undefined;
  if (first.startsWith("=")) return first.slice(1).trim();
  if (first.toLowerCase().startsWith("formula:")) return first.slice("formula:".length).trim();
  return undefined;
}

export function isFormulaColumn(column: Pick<SheetColumn, "entriesText">): boolean {
  return formulaOf(column) !== undefined;
}

export function dataColumns(columns: readonly SheetColumn[]): SheetColumn[] {
  return columns.filter((column) => !isFormulaColumn(column));
}

/** A sheet shuffles when any data column has Shuffle rows on. */
export function sheetShuffles(columns: readonly SheetColumn[]): boolean {
  return dataColumns(columns).some((column) => column.shuffle);
}

/** A sheet guards repeats when any data column has Guard repeats on. */
export function sheetGuards(columns: readonly SheetColumn[]): boolean {
  return dataColumns(columns).some((column) => column.uniqueGroup);
}

export function hasNonBlank(column: SheetColumn): boolean {
  return nonBlankLines(column.entriesText).length > 0;
}

const COLUMN_N = /^column\s+(\d+)$/i;
const FORMULA_N = /^formula(?:\s+(\d+))?$/i;

/** Position (from 1) a heading like "Column 3" names, or undefined. */
export function defaultHeadingNumber(heading: string): number | undefined {
  const match = COLUMN_N.exec(heading.trim());
  return match ? Number(match[1]) : undefined;
}

/** "Formula" alone or with a number: the number ("" when alone), else undefined. */
export function formulaHeadingNumber(heading: string): string | undefined {
  const match = FORMULA_N.exec(heading.trim());
  if (!match) return undefined;
  return match[1] ?? "";
}
