import { checkZipArchive } from "./zipGuard";

const pad = (n: number) => String(n).padStart(2, "0");

/** A date as its UTC calendar date, YYYY-MM-DD. */
export function utcDate(date: Date): string {
  return `${date.getUTCFullYear()}-${pad(date.getUTCMonth() + 1)}-${pad(date.getUTCDate())}`;
}

/** One cell's text: dates as their UTC date, rich text and formulas by their shown text. */
export function cellText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? "" : utcDate(value);
  if (typeof value === "object") {
    const v = value as {
      richText?: Array<{ text?: unknown }>;
      text?: unknown;
      result?: unknown;
      error?: unknown;
    };
    if (Array.isArray(v.richText))
      return v.richText
        .map((r) => String(r.text ?? ""))
        .join("")
        .trim();
    if ("result" in v) return cellText(v.result);
    if (typeof v.text === "string") return v.text.trim();
    return "";
  }
  return String(value).trim();
}

/**
 * The first non-empty cell of every row of the first worksheet. The archive is checked before
 * the spreadsheet library inflates it; at most `maxValues` values are read.
 */
export async function spreadsheetFirstCells(
  bytes: Uint8Array,
  maxValues: number,
): Promise<string[]> {
  await checkZipArchive(bytes);
  const { default: ExcelJS } = await import("exceljs");
  const workbook = new ExcelJS.Workbook();
  await workbook.xlsx.load(
    bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer,
  );
  const sheet = workbook.worksheets[0];
  const values: string[] = [];
  if (!sheet) return values;
  sheet.eachRow({ includeEmpty: false }, (row) => {
    if (values.length > maxValues) return;
    const cells = Array.isArray(row.values) ? row.values : [];
    for (const cell of cells) {
      const text = cellText(cell);
      if (text !== "") {
        values.push(text);
        break;
      }
    }
  });
  return values;
}
