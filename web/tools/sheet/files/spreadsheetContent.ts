import { defaultAllocationSettings } from "../model/allocationSettings";
import {
  readAllocationHistory,
  readAllocationResult,
  readAllocationSettings,
  readColumns,
  readResultRows,
  clampRowCount,
} from "../model/load";
import { newId, nowIso, withUniqueHeadings } from "../model/sheets";
import { MAX_ROW_COUNT, type SheetColumn, type StoredAllocationSettings } from "../model/types";
import type { SheetContent } from "../store/sheetStore";
import { SheetImportError } from "./importErrors";
import type { ParsedImport } from "./parseImport";

export { SheetImportError };

/** The sheet content of a spreadsheet's rows of cell texts: first row headings, the rest data. */
export function contentFromRows(allRows: readonly (readonly string[])[]): SheetContent {
  const rows = allRows.filter((row) => row.some((cell) => cell !== ""));
  if (rows.length === 0) throw new SheetImportError("sheet.noRowsFound", "No rows found");
  const [header, ...data] = rows as [readonly string[], ...(readonly string[])[]];
  // A loop, not Math.max(...rows): a spread of a quarter million rows overflows the stack.
  let width = 0;
  for (const row of rows) if (row.length > width) width = row.length;
  // Plain loops: a quarter million rows pass through here, in the import worker.
  const result: string[][] = new Array<string[]>(data.length);
  const values: string[][] = Array.from({ length: width }, () => new Array<string>(data.length));
  for (let r = 0; r < data.length; r++) {
    const row = data[r]!;
    const padded = new Array<string>(width);
    for (let k = 0; k < width; k++) {
      const cell = row[k] ?? "";
      padded[k] = cell;
      values[k]![r] = cell;
    }
    result[r] = padded;
  }
  const columns: SheetColumn[] = [];
  for (let k = 0; k < width; k++) {
    columns.push({
      id: newId(),
      heading: header[k] || `Column ${k + 1}`,
      entriesText: values[k]!.join("\n"),
      uniqueGroup: true,
      shuffle: k === 0,
    });
  }
  const unique = withUniqueHeadings(columns);
  return {
    columns: unique,
    mode: "standard",
    rowMode: "manual",
    rowCount: Math.min(MAX_ROW_COUNT, data.length),
    result,
    generatedAt: nowIso(),
    allocation: defaultAllocationSettings(unique),
    allocationResult: null,
  };
}

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === "object" && v !== null && !Array.isArray(v);

/** The sheet content of a save file (ours or an older shape). */
export function contentFromSaveFile(parsed: unknown): SheetContent {
  const root = isObj(parsed) ? parsed : {};
  const candidate = [root.spinSheet, root.spinBoard, root.sheet, root.board].find(isObj) ?? root;
  if (!Array.isArray(candidate.columns) || candidate.columns.length === 0) {
    throw new SheetImportError("sheet.noColumnsFound", "No Spin Sheet columns found");
  }
  const idMap = new Map<string, string>();
  const columns = readColumns(candidate.columns).map((column, index) => {
    const raw = candidate.columns as unknown[];
    const source = isObj(raw[index]) ? (raw[index] as Obj) : {};
    const id = newId();
    if (typeof source.id === "string") idMap.set(source.id, id);
    const heading =
      typeof source.heading === "string" && source.heading.trim() !== ""
        ? source.heading
        : `Column ${index + 1}`;
    return {
      ...column,
      id,
      heading,
      uniqueGroup: source.uniqueGroup === true,
      shuffle: source.shuffle === true,
    };
  });
  const unique = withUniqueHeadings(columns);
  const stored = readAllocationSettings(candidate.allocation);
  const defaults = defaultAllocationSettings(unique);
  const allocation: StoredAllocationSettings = {
    ...defaults,
    ...stored,
    participantColumnId:
      idMap.get(stored.participantColumnId ?? "") ?? defaults.participantColumnId,
    quantityColumnId: idMap.get(stored.quantityColumnId ?? "") ?? defaults.quantityColumnId,
    poolColumnId: idMap.get(stored.poolColumnId ?? "") ?? defaults.poolColumnId,
  };
  const title =
    typeof candidate.title === "string" && candidate.title.trim() !== ""
      ? candidate.title
      : undefined;
  return {
    columns: unique,
    mode: candidate.mode === "allocation" ? "allocation" : "standard",
    rowMode: candidate.rowMode === "manual" ? "manual" : "first",
    rowCount: clampRowCount(candidate.rowCount),
    result: readResultRows(candidate.result),
    ...(typeof candidate.generatedAt === "string" ? { generatedAt: candidate.generatedAt } : {}),
    allocation,
    allocationResult: readAllocationResult(candidate.allocationResult),
    allocationHistory: readAllocationHistory(candidate.allocationHistory),
    ...(title !== undefined ? { title } : {}),
    iconId: typeof candidate.iconId === "string" ? candidate.iconId : "spreadsheet",
  };
}

/** The sheet content of a parsed file: its rows, or a save file's sheet. */
export function contentFromParsed(parsed: ParsedImport): SheetContent {
  return parsed.kind === "save" ? contentFromSaveFile(parsed.value) : contentFromRows(parsed.rows);
}
