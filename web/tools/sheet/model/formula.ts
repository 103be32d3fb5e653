import { defaultHeadingNumber, formulaOf } from "./columns";
import type { SheetColumn } from "./types";

/** The localised label of the n-th column ("Column {n}" in the user's language). */
export type ColumnLabel = (position: number) => string;

const PLACEHOLDER = /\{([^{}]*)\}/g;

function nameKey(name: string): string {
  return name.trim().toLowerCase();
}

/**
 * Which column each placeholder name stands for, by increasing priority: "Column N" by position,
 * the localised label of position N, then each column's own heading. A heading that reads
 * "Column N" stands for its own position, so a moved default-named column is found by its place.
 */
export function placeholderTargets(
  columns: readonly SheetColumn[],
  columnLabel: ColumnLabel,
): Map<string, number> {
  const targets = new Map<string, number>();
  columns.forEach((_, index) => targets.set(`column ${index + 1}`, index));
  columns.forEach((_, index) => targets.set(nameKey(columnLabel(index + 1)), index));
  columns.forEach((column, index) => {
    if (defaultHeadingNumber(column.heading) !== undefined) {
      targets.set(`column ${index + 1}`, index);
    } else if (column.heading.trim() !== "") {
      targets.set(nameKey(column.heading), index);
    }
  });
  return targets;
}

export function hasPlaceholder(formula: string): boolean {
  return /\{[^{}]*\}/.test(formula);
}

/**
 * Fills every formula column's cell of each row from the row's data cells. Rows hold one cell per
 * column; formula cells of the input are ignored (formulas never see other formulas).
 */
export function fillFormulaCells(
  columns: readonly SheetColumn[],
  rows: readonly (readonly string[])[],
  columnLabel: ColumnLabel,
): string[][] {
  const formulas = columns.map((column) => formulaOf(column));
  if (formulas.every((f) => f === undefined)) return rows.map((row) => [...row]);
  const targets = placeholderTargets(columns, columnLabel);
  return rows.map((row) => {
    const dataCell = (index: number): string =>
      formulas[index] === undefined ? (row[index] ?? "") : "";
    return columns.map((_, index) => {
      const formula = formulas[index];
      if (formula === undefined) return row[index] ?? "";
      return formula.replace(PLACEHOLDER, (_match, name: string) => {
        const target = targets.get(nameKey(name));
        return target === undefined ? "" : dataCell(target);
      });
    });
  });
}
