// The parse step of an import: bytes to rows of cell texts or a save file's JSON. It imports only
// file-format modules, so the worker that runs it carries none of the page.
import { readCsv } from "./csv";
import { plainCellText } from "./cellText";
import { SheetImportError } from "./importErrors";
import { MAX_IMPORT_COLUMNS, MAX_IMPORT_ROWS } from "./limits";
import { MAX_WORKBOOK_BYTES } from "./zipGuard";

export type ImportKind = "json" | "csv" | "xls" | "xlsx";

export const LEGACY_XLS_KEY = "sheet.legacyXls";

export type ParsedImport =
  | { readonly kind: "rows"; readonly rows: string[][] }
  | { readonly kind: "save"; readonly value: unknown };

/** The parse step, the same in the worker and on the page. */
export async function parseImportBytes(kind: ImportKind, bytes: Uint8Array): Promise<ParsedImport> {
  if (bytes.length > MAX_WORKBOOK_BYTES) throw new Error("file too large");
  if (kind === "xls") throw new SheetImportError(LEGACY_XLS_KEY);
  if (kind === "xlsx") {
    // The workbook reader is large; only workbooks load it.
    const { readWorkbookRows } = await import("./xlsx");
    return { kind: "rows", rows: await readWorkbookRows(bytes) };
  }
  const text = new TextDecoder("utf-8").decode(bytes);
  if (kind === "json") return { kind: "save", value: JSON.parse(text) as unknown };
  const rows = readCsv(text, { maxRows: MAX_IMPORT_ROWS, maxColumns: MAX_IMPORT_COLUMNS });
  return { kind: "rows", rows: rows.map((row) => row.map(plainCellText)) };
}
