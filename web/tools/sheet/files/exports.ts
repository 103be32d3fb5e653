import { isFormulaColumn } from "../model/columns";
import { readLines } from "../model/lines";
import type { SpinSheet } from "../model/types";
import type { WorkbookCell } from "./xlsx";

/** The save file: our own JSON, indented by two spaces. */
export function saveFileText(sheet: SpinSheet, at: Date = new Date()): string {
  return JSON.stringify(
    { version: 1, exportedAt: at.toISOString(), type: "turnaki-spin-sheet", spinSheet: sheet },
    null,
    2,
  );
}

/** Source row k: line k of each data column, empty for formula columns. */
export function exportSourceRows(sheet: SpinSheet): string[][] {
  const lines = sheet.columns.map((c) => (isFormulaColumn(c) ? [] : readLines(c.entriesText)));
  const height = Math.max(0, ...lines.map((l) => l.length));
  return Array.from({ length: height }, (_, k) => lines.map((l) => l[k] ?? ""));
}

const NUMBER = /^-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?$/;
const DAY = /^(\d{4})-(\d{2})-(\d{2})(?: (\d{2}):(\d{2})(?::(\d{2}))?)?$/;

/** A cell text back as the number, boolean or date it was imported from; other texts as text. */
export function typedCell(text: string): WorkbookCell {
  if (NUMBER.test(text) && Number.isFinite(Number(text))) return Number(text);
  if (text === "true" || text === "false") return text === "true";
  const day = DAY.exec(text);
  if (day) {
    const [, y, mo, d, h = "0", mi = "0", s = "0"] = day;
    const date = new Date(Date.UTC(+y!, +mo! - 1, +d!, +h, +mi, +s));
    if (!Number.isNaN(date.getTime()) && date.getUTCDate() === +d!) return date;
  }
  return text;
}

/** The two worksheets: the result (or the source rows when there is none) and the source rows. */
export function workbookSheets(sheet: SpinSheet, headings: readonly string[]) {
  const source = exportSourceRows(sheet);
  const shown = sheet.result.length > 0 ? sheet.result : source;
  const typed = (rows: readonly (readonly string[])[]) => rows.map((row) => row.map(typedCell));
  return [
    { name: "Spin Sheet", rows: [headings, ...typed(shown)] },
    { name: "Source rows", rows: [headings, ...typed(source)] },
  ];
}
