import { readEntriesCsv } from "./entriesCsv";
import { readEntriesText } from "./entriesText";
import type { ImportedList } from "./listTypes";

/** Files above this size are refused before they are read. */
export const MAX_IMPORT_BYTES = 20 * 1024 * 1024;
/** More entries than this in one file are refused: the wheel would no longer be usable. */
export const MAX_IMPORT_ENTRIES = 100_000;

export type ImportFailure = "too-large" | "unreadable" | "too-many";

export class ImportFileError extends Error {
  override readonly name = "ImportFileError";
  constructor(readonly code: ImportFailure) {
    super(code);
  }
}

export type TextFileKind = "csv" | "text" | "json";

export type ParseRequest = { readonly kind: TextFileKind; readonly bytes: ArrayBuffer };
export type ParseAnswer =
  | { readonly ok: true; readonly lists?: ImportedList[]; readonly json?: unknown }
  | { readonly ok: false; readonly code: ImportFailure };

/** Decodes UTF-8 strictly: a file that is not UTF-8 text is unreadable, not half-read. */
export function decodeUtf8(bytes: ArrayBuffer): string {
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    throw new ImportFileError("unreadable");
  }
}

/** The work itself; runs in the import worker, or here when workers are unavailable. */
export function parseFileBytes(request: ParseRequest): ParseAnswer {
  try {
    const text = decodeUtf8(request.bytes);
    if (request.kind === "json") {
      try {
        return { ok: true, json: JSON.parse(text.startsWith("\uFEFF") ? text.slice(1) : text) };
      } catch {
        return { ok: false, code: "unreadable" };
      }
    }
    const lists = request.kind === "csv" ? readEntriesCsv(text) : readEntriesText(text);
    let count = 0;
    for (const list of lists) count += list.entries.length;
    if (count > MAX_IMPORT_ENTRIES) return { ok: false, code: "too-many" };
    return { ok: true, lists };
  } catch (error) {
    return { ok: false, code: error instanceof ImportFileError ? error.code : "unreadable" };
  }
}
