import ExcelJS from "exceljs";
import { cellText } from "./cellText";
import { zipProblem } from "./zipGuard";

import { MAX_IMPORT_COLUMNS, MAX_IMPORT_ROWS } from "./limits";

const IGNORED_PARTS = [
  "sheetViews",
  "sheetFormatPr",
  "cols",
  "dataValidations",
  "conditionalFormatting",
  "pageMargins",
  "pageSetup",
  "printOptions",
  "headerFooter",
  "rowBreaks",
  "drawing",
  "picture",
  "tableParts",
  "extLst",
  "sheetProtection",
  "autoFilter",
];

export class WorkbookRefusedError extends Error {
  constructor(reason: string) {
    super(`Workbook refused: ${reason}`);
    this.name = "WorkbookRefusedError";
  }
}

/** The first worksheet's rows as cell texts; refuses bombs and oversized sheets. */
export async function readWorkbookRows(bytes: Uint8Array): Promise<string[][]> {
  const problem = zipProblem(bytes);
  if (problem) throw new WorkbookRefusedError(problem);
  const workbook = new ExcelJS.Workbook();
  // The library's Buffer type is only an ArrayBuffer in the browser build. Its row and column
  // limits stop an oversized sheet while it is read rather than after it has been built; parts
  // that never reach a cell's value are skipped.
  await workbook.xlsx.load(
    bytes as unknown as ExcelJS.Buffer,
    {
      maxRows: MAX_IMPORT_ROWS,
      maxCols: MAX_IMPORT_COLUMNS,
      ignoreNodes: IGNORED_PARTS,
    } as ExcelJS.XlsxReadOptions,
  );
  const sheet = workbook.worksheets[0];
  if (!sheet) return [];
  if (sheet.rowCount > MAX_IMPORT_ROWS) throw new WorkbookRefusedError("too many rows");
  if (sheet.columnCount > MAX_IMPORT_COLUMNS) throw new WorkbookRefusedError("too many columns");
  const rows: string[][] = [];
  sheet.eachRow({ includeEmpty: true }, (row, rowNumber) => {
    const values = row.values as unknown[];
    const cells: string[] = [];
    // Row values are 1-based and may be sparse.
    for (let c = 1; c < values.length; c++) cells.push(cellText(values[c]));
    while (rows.length < rowNumber - 1) rows.push([]);
    rows.push(cells);
  });
  return rows;
}

export type WorkbookCell = string | number | boolean | Date;

/** A workbook of named worksheets, each a list of rows, as .xlsx bytes. */
export async function writeWorkbook(
  sheets: readonly { name: string; rows: readonly (readonly WorkbookCell[])[] }[],
): Promise<Uint8Array> {
  const workbook = new ExcelJS.Workbook();
  for (const { name, rows } of sheets) {
    const sheet = workbook.addWorksheet(Array.from(name).slice(0, 31).join(""));
    for (const row of rows) sheet.addRow([...row]);
  }
  const buffer = await workbook.xlsx.writeBuffer();
  return new Uint8Array(buffer as unknown as ArrayBuffer);
}
