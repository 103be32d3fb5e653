import ExcelJS from "exceljs";
import { describe, expect, test } from "vitest";
import { spreadsheetFirstCells } from "./spreadsheetValues";

describe("spreadsheet import", () => {
  test("takes the first non-empty cell of every row, dates as their UTC day", async () => {
    const book = new ExcelJS.Workbook();
    const sheet = book.addWorksheet("Names");
    sheet.addRow(["Ann", "ignored"]);
    sheet.addRow([null, "  Bo  "]);
    sheet.addRow([]);
    sheet.addRow([new Date(Date.UTC(2026, 5, 11, 14, 30))]);
    sheet.addRow([42, "x"]);
    book.addWorksheet("Second").addRow(["not read"]);
    const bytes = new Uint8Array(await book.xlsx.writeBuffer());
    expect(await spreadsheetFirstCells(bytes, 100)).toEqual(["Ann", "Bo", "2026-06-11", "42"]);
  });
});
