// Dates must import as UTC texts whatever the machine's zone: run in one far from UTC.
process.env.TZ = "Pacific/Auckland";

import ExcelJS from "exceljs";
import { describe, expect, it } from "vitest";
import { verifyDraw } from "../../../engine";
import { loadSheetLibrary } from "../model/load";
import { createSheetStore, activeSheetOf } from "../store/sheetStore";
import { dateCellText } from "./cellText";
import { saveFileText, workbookSheets } from "./exports";
import { exportFileName } from "./fileNames";
import { contentFromParsed, importKind, parseImportBytes } from "./importFile";
import { contentFromRows, SheetImportError } from "./spreadsheetContent";
import { readWorkbookRows, writeWorkbook } from "./xlsx";
import { zipProblem } from "./zipGuard";

async function workbookBytes(rows: unknown[][]): Promise<Uint8Array> {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet("First");
  for (const row of rows) sheet.addRow(row);
  workbook.addWorksheet("Second").addRow(["ignored"]);
  return new Uint8Array((await workbook.xlsx.writeBuffer()) as ArrayBuffer);
}

describe("spreadsheet import", () => {
  it("reads the first worksheet with typed cells and UTC dates", async () => {
    const bytes = await workbookBytes([
      ["Name", "When", "Score", "Here"],
      ["Amy", new Date(Date.UTC(2026, 5, 11)), 7.5, true],
      ["Ben\nBo", new Date(Date.UTC(2026, 5, 11, 14, 30)), 3, false],
      [null, null, null, null],
      ["Cal", new Date(Date.UTC(2026, 5, 11, 14, 30, 5))],
    ]);
    const content = contentFromParsed({ kind: "rows", rows: await readWorkbookRows(bytes) });
    expect(content.columns.map((c) => c.heading)).toEqual(["Name", "When", "Score", "Here"]);
    expect(content.columns[1]?.entriesText).toBe(
      "2026-06-11\n2026-06-11 14:30\n2026-06-11 14:30:05",
    );
    expect(content.columns[0]?.entriesText).toBe("Amy\nBen Bo\nCal");
    expect(content.result[2]).toEqual(["Cal", "2026-06-11 14:30:05", "", ""]);
    expect(content.columns.map((c) => c.shuffle)).toEqual([true, false, false, false]);
    expect(content.rowMode).toBe("manual");
  });

  it("caps the row count at 999 and keeps every imported row as the result", () => {
    const rows = [["Name"], ...Array.from({ length: 1200 }, (_, i) => [`n${i}`])];
    const content = contentFromRows(rows);
    expect(content.rowCount).toBe(999);
    expect(content.result).toHaveLength(1200);
  });

  it.each([
    [
      "headings made unique and empty ones named",
      [
        ["A", "a", ""],
        ["1", "2", "3"],
      ],
      ["A", "a 2", "Column 3"],
    ],
  ])("%s", (_name, rows, headings) => {
    expect(contentFromRows(rows).columns.map((c) => c.heading)).toEqual(headings);
  });

  it.each([
    ["an empty CSV", "csv", new TextEncoder().encode(" , \n,"), "sheet.noRowsFound"],
    ["a legacy workbook", "xls", new Uint8Array([1, 2, 3]), "sheet.legacyXls"],
    [
      "a save file without columns",
      "json",
      new TextEncoder().encode('{"spinSheet":{"columns":[]}}'),
      "sheet.noColumnsFound",
    ],
  ] as const)("refuses %s with its message", async (_name, kind, bytes, key) => {
    const error = await parseImportBytes(kind, bytes)
      .then(contentFromParsed)
      .catch((e: unknown) => e);
    expect(error).toBeInstanceOf(SheetImportError);
    expect((error as SheetImportError).messageKey).toBe(key);
  });

  it.each([
    ["broken JSON", "json", new TextEncoder().encode("{nope")],
    ["a text renamed .xlsx", "xlsx", new TextEncoder().encode("just text")],
    ["a million columns", "csv", new TextEncoder().encode(",".repeat(1_000_000))],
    ["invalid UTF-8 in a save file", "json", new Uint8Array([0x7b, 0xff, 0xfe, 0x7d])],
  ] as const)("fails cleanly on %s", async (_name, kind, bytes) => {
    await expect(parseImportBytes(kind, bytes).then(contentFromParsed)).rejects.toThrow();
  });

  it("refuses a zip bomb before opening it", () => {
    // A directory entry claiming 300 MB from 100 KB, the shape of a bomb.
    const bytes = new Uint8Array(46 + 22 + 4);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, 0x04034b50, true);
    view.setUint32(4, 0x02014b50, true);
    view.setUint32(4 + 20, 100_000, true);
    view.setUint32(4 + 24, 300_000_000, true);
    const end = 4 + 46;
    view.setUint32(end, 0x06054b50, true);
    view.setUint16(end + 10, 1, true);
    view.setUint32(end + 16, 4, true);
    expect(zipProblem(bytes)).toBe("compression ratio");
  });

  it.each([
    ["csv", "x.CSV", "", "csv"],
    ["media type", "x", "text/csv", "csv"],
    ["legacy", "old.xls", "", "xls"],
    ["workbook", "new.xlsx", "", "xlsx"],
    ["json", "save.json", "", "json"],
  ] as const)("classifies %s", (_name, file, type, kind) => {
    expect(importKind(file, type)).toBe(kind);
  });
});

describe("export and import again", () => {
  function storeWithSheet() {
    const store = createSheetStore({ stored: null, save: () => {} });
    const state = store.getState();
    const [name, prize] = activeSheetOf(state).columns;
    state.setHeading(name!.id, "Name");
    state.setHeading(prize!.id, "Prize");
    state.setColumnText(name!.id, "Amy\nBen\nCal");
    state.setColumnText(prize!.id, "Cake\n12\n2026-06-11");
    state.addFormulaColumn();
    state.updateAllocation({ participantColumnId: name!.id, allowDuplicateResults: true });
    expect(store.getState().generate((n) => `Column ${n}`)).toBe(true);
    return store;
  }

  it("a save file comes back with its columns, settings and a receipt that still checks", () => {
    const store = storeWithSheet();
    const sheet = activeSheetOf(store.getState());
    const text = saveFileText(sheet, new Date("2026-01-02T03:04:05Z"));
    const other = createSheetStore({ stored: null, save: () => {} });
    other.getState().importContent(contentFromParsed({ kind: "save", value: JSON.parse(text) }));
    const back = activeSheetOf(other.getState());
    expect(back.columns.map((c) => [c.heading, c.entriesText])).toEqual(
      sheet.columns.map((c) => [c.heading, c.entriesText]),
    );
    expect(back.columns.map((c) => c.id)).not.toEqual(sheet.columns.map((c) => c.id));
    expect(back.allocation.participantColumnId).toBe(back.columns[0]?.id);
    expect(back.allocation.allowDuplicateResults).toBe(true);
    expect(back.result).toEqual(sheet.result);
    expect(back.lastRecord).toBeUndefined();
    expect(
      sheet.lastRecord && verifyDraw(sheet.lastRecord, { items: sheet.lastRecordInputs! }).valid,
    ).toBe(true);
  });

  it("an exported workbook imports again with its values", async () => {
    const sheet = activeSheetOf(storeWithSheet().getState());
    const bytes = await writeWorkbook(workbookSheets(sheet, ["Name", "Prize", "Formula"]));
    const content = contentFromParsed({ kind: "rows", rows: await readWorkbookRows(bytes) });
    expect(content.columns.map((c) => c.heading)).toEqual(["Name", "Prize", "Formula"]);
    expect(content.result.map((r) => r[0]).sort()).toEqual(["Amy", "Ben", "Cal"]);
    expect(content.result.find((r) => r[0] === "Cal")?.[1]).toBe("2026-06-11");
  });

  it("the library survives a reload through its stored text", () => {
    let saved = "";
    const store = createSheetStore({ stored: null, save: (l) => (saved = JSON.stringify(l)) });
    store.getState().createSheet("Raffle");
    const reloaded = loadSheetLibrary(saved);
    expect(reloaded.sheets.map((s) => s.title)).toEqual(["New sheet", "Raffle"]);
    expect(reloaded.activeSheetId).toBe(store.getState().activeSheetId);
  });
});

describe("file names and dates", () => {
  it.each([
    ["Quiz: round 1?", "Quiz- round 1- 2026-03-04 05-06.csv"],
    ["  ...  ", "Spin Sheet 2026-03-04 05-06.csv"],
    ["a/b\\c|d*e", "a-b-c-d-e 2026-03-04 05-06.csv"],
  ])("%j", (title, name) => {
    expect(exportFileName(title, "csv", new Date(2026, 2, 4, 5, 6))).toBe(name);
  });
  it("an invalid date is empty", () => expect(dateCellText(new Date(Number.NaN))).toBe(""));
});
