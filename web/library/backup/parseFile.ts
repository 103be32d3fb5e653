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
      /**
       * With `texts`: a random UUID for each text line, 36 characters each, made here so the
       * page does not build 100,000 of them; absent where the platform has no secure source.
       */
      readonly ids?: string;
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
    if (!request.textsOnly) return { ok: true, lists };
    const texts = entryTextLines(lists);
    return { ok: true, texts, ...packedIdsFor(texts) };
  } catch (error) {
    return { ok: false, code: error instanceof ImportFileError ? error.code : "unreadable" };
  }
}

/** Length of one identifier in `ids`. */
export const PACKED_ID_LENGTH = 36;

const HEX_DIGITS = new TextEncoder().encode("0123456789abcdef");
/** Most bytes one `getRandomValues` call may fill. */
const RANDOM_BLOCK = 65_536;

/**
 * `count` version 4 UUIDs from the secure random source, one after another in one text. Written
 * as bytes and decoded once: far quicker than building 100,000 small strings.
 */
export function packedUuids(count: number): string | undefined {
  const c = globalThis.crypto;
  if (typeof c?.getRandomValues !== "function") return undefined;
  const random = new Uint8Array(count * 16);
  for (let at = 0; at < random.length; at += RANDOM_BLOCK) {
    c.getRandomValues(random.subarray(at, Math.min(random.length, at + RANDOM_BLOCK)));
  }
  const out = new Uint8Array(count * PACKED_ID_LENGTH);
  let o = 0;
  for (let b = 0; b < random.length; b += 16) {
    random[b + 6] = (random[b + 6]! & 0x0f) | 0x40;
    random[b + 8] = (random[b + 8]! & 0x3f) | 0x80;
    for (let k = 0; k < 16; k++) {
      if (k === 4 || k === 6 || k === 8 || k === 10) out[o++] = 45; // "-"
      const v = random[b + k]!;
      out[o++] = HEX_DIGITS[v >> 4]!;
      out[o++] = HEX_DIGITS[v & 15]!;
    }
  }
  return new TextDecoder().decode(out);
}

function packedIdsFor(texts: string): { ids?: string } {
  if (texts === "") return {};
  let lines = 1;
  for (let at = texts.indexOf("\n"); at >= 0; at = texts.indexOf("\n", at + 1)) lines++;
  const ids = packedUuids(lines);
  return ids === undefined ? {} : { ids };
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
      const raw = entry.text;
      // Most cells hold no line break: the pattern only runs where one is.
      const broken = raw.includes("\n") || raw.includes("\r");
      const text = (broken ? raw.replace(/\s*[\r\n]+\s*/g, " ") : raw).trim();
      if (text !== "") out.push(text);
    }
  }
  return out.join("\n");
}
