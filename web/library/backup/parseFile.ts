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

export type ParseRequest = {
  readonly kind: TextFileKind;
  readonly bytes: ArrayBuffer;
  /** Answer only the entry texts of all lists, one per line, instead of the lists. */
  readonly textsOnly?: boolean;
};
export type ParseAnswer =
  | {
      readonly ok: true;
      readonly lists?: ImportedList[];
      readonly json?: unknown;
      readonly texts?: string;
    }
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
    return request.textsOnly ? { ok: true, texts: entryTextLines(lists) } : { ok: true, lists };
  } catch (error) {
    return { ok: false, code: error instanceof ImportFileError ? error.code : "unreadable" };
  }
}

/**
 * Every entry text of the lists in order, as one text with a line per entry (line breaks inside
 * a cell become a blank, blank texts are left out): one string crosses from the worker far more
 * cheaply than 100,000 small records.
 */
export function entryTextLines(lists: readonly ImportedList[]): string {
  const out: string[] = [];
  for (const list of lists) {
    for (const entry of list.entries) {
      const text = entry.text.replace(/\s*[\r\n]+\s*/g, " ").trim();
      if (text !== "") out.push(text);
    }
  }
  return out.join("\n");
}
