import { uniqueTitle } from "../../../base";
import { dataColumns, hasNonBlank, isFormulaColumn, sheetGuards } from "./columns";
import { nonBlankLines, readLines } from "./lines";
import { DEFAULT_SHEET_ICON, NEW_SHEET_TITLE, type SheetColumn, type SpinSheet } from "./types";

export function newId(): string {
  return crypto.randomUUID();
}

export function nowIso(): string {
  return new Date().toISOString();
}

export function newColumn(heading: string, entriesText = "", flags = true): SheetColumn {
  return { id: newId(), heading, entriesText, uniqueGroup: flags, shuffle: flags };
}

export function defaultColumns(): SheetColumn[] {
  return [newColumn("Column 1"), newColumn("Column 2")];
}

export function newSheet(title: string, at = nowIso()): SpinSheet {
  return {
    id: newId(),
    title,
    iconId: DEFAULT_SHEET_ICON,
    createdAt: at,
    updatedAt: at,
    columns: defaultColumns(),
    mode: "standard",
    rowMode: "first",
    rowCount: 0,
    result: [],
    allocation: {},
    allocationResult: null,
    allocationHistory: [],
  };
}

export function uniqueSheetTitle(inUse: readonly string[], wanted: string): string {
  return uniqueTitle(inUse, wanted, NEW_SHEET_TITLE);
}

export function uniqueHeading(inUse: readonly string[], wanted: string): string {
  return uniqueTitle(inUse, wanted, "Column");
}

/** Every column's heading made unique against the ones before it. */
export function withUniqueHeadings(columns: readonly SheetColumn[]): SheetColumn[] {
  const used: string[] = [];
  return columns.map((column, index) => {
    const heading = uniqueHeading(used, column.heading.trim() || `Column ${index + 1}`);
    used.push(heading);
    return heading === column.heading ? column : { ...column, heading };
  });
}

/** The sheet without its results (both draw modes). */
export function clearedResults(sheet: SpinSheet): SpinSheet {
  const {
    generatedAt: _generatedAt,
    lastRecord: _lastRecord,
    lastRecordInputs: _inputs,
    ...rest
  } = sheet;
  return { ...rest, result: [], allocationResult: null };
}

/** The sheet without its standard result. */
export function clearedStandardResult(sheet: SpinSheet): SpinSheet {
  const {
    generatedAt: _generatedAt,
    lastRecord: _lastRecord,
    lastRecordInputs: _inputs,
    ...rest
  } = sheet;
  return { ...rest, result: [] };
}

/** How many result rows a standard draw makes. */
export function rowTarget(sheet: Pick<SpinSheet, "columns" | "rowMode" | "rowCount">): number {
  if (sheet.columns.length === 0) return 0;
  if (sheet.rowMode === "manual") return Math.max(0, Math.trunc(sheet.rowCount) || 0);
  const first = sheet.columns[0];
  return first ? nonBlankLines(first.entriesText).length : 0;
}

export type SheetWarning =
  | { readonly key: "spinsheet.warning.rowTargetZero" }
  | { readonly key: "spinsheet.warning.duplicateHeadings" }
  | { readonly key: "spinsheet.warning.columnEmpty"; readonly column: number }
  | { readonly key: "spinsheet.warning.formulaNoPlaceholder"; readonly column: number }
  | { readonly key: "spinsheet.warning.guardRepeatsOne" }
  | { readonly key: "spinsheet.warning.guardRepeatsMany"; readonly count: number }
  | { readonly key: "spinsheet.warning.rowsWillRepeat" };

/** The editing warnings in their order; the view shows the first three. */
export function sheetWarnings(sheet: SpinSheet): SheetWarning[] {
  const out: SheetWarning[] = [];
  const { columns } = sheet;
  const target = rowTarget(sheet);
  const anyContent = columns.some((c) => isFormulaColumn(c) || hasNonBlank(c));
  if (target === 0 && anyContent) out.push({ key: "spinsheet.warning.rowTargetZero" });
  const seen = new Set<string>();
  let duplicated = false;
  columns.forEach((column, index) => {
    const key = (column.heading.trim() || `Column ${index + 1}`).toLowerCase();
    if (seen.has(key)) duplicated = true;
    seen.add(key);
  });
  if (duplicated) out.push({ key: "spinsheet.warning.duplicateHeadings" });
  columns.forEach((column, index) => {
    if (isFormulaColumn(column)) {
      const formula = readLines(column.entriesText).find((l) => l !== "") ?? "";
      if (!/\{[^{}]*\}/.test(formula)) {
        out.push({ key: "spinsheet.warning.formulaNoPlaceholder", column: index });
      }
    } else if (anyContent && !hasNonBlank(column)) {
      out.push({ key: "spinsheet.warning.columnEmpty", column: index });
    }
  });
  const longest = Math.max(0, ...dataColumns(columns).map((c) => readLines(c.entriesText).length));
  if (target > longest && longest > 0) {
    if (sheetGuards(columns)) {
      out.push(
        longest === 1
          ? { key: "spinsheet.warning.guardRepeatsOne" }
          : { key: "spinsheet.warning.guardRepeatsMany", count: longest },
      );
    } else {
      out.push({ key: "spinsheet.warning.rowsWillRepeat" });
    }
  }
  return out;
}
