import type { ImportedList } from "./listTypes";
import {
  ImportFileError,
  MAX_IMPORT_BYTES,
  MAX_IMPORT_ENTRIES,
  PACKED_ID_LENGTH,
  parseFileBytes,
  type ParseAnswer,
  type ParseRequest,
  type TextFileKind,
} from "./parseFile";
import { spreadsheetFirstCells } from "./spreadsheetValues";
import type { SpreadsheetAnswer } from "./spreadsheetWorker";

export interface ImportFile {
  readonly name: string;
  readonly type: string;
  readonly size: number;
  arrayBuffer(): Promise<ArrayBuffer>;
}

/** How a file is read: by its name's extension, then its media type. */
export function importKindOf(
  file: Pick<ImportFile, "name" | "type">,
): TextFileKind | "spreadsheet" {
  const name = file.name.toLowerCase();
  if (name.endsWith(".json") || file.type === "application/json") return "json";
  if (name.endsWith(".csv") || file.type === "text/csv") return "csv";
  if (name.endsWith(".txt") || file.type.startsWith("text/")) return "text";
  return "spreadsheet";
}

function parseInWorker(request: ParseRequest): Promise<ParseAnswer> {
  if (typeof Worker !== "function") return Promise.resolve(parseFileBytes(request));
  return new Promise((resolve) => {
    let worker: Worker;
    try {
      worker = new Worker(new URL("./importWorker.ts", import.meta.url), { type: "module" });
    } catch {
      resolve(parseFileBytes(request));
      return;
    }
    worker.onmessage = (event: MessageEvent<ParseAnswer>) => {
      worker.terminate();
      resolve(event.data);
    };
    worker.onerror = () => {
      worker.terminate();
      // A worker that cannot start (a locked-down web view) must not lose the import.
      resolve(parseFileBytes(request));
    };
    worker.postMessage(request);
  });
}

/** A workbook's first cells, read in a worker where the page can start one. */
function spreadsheetCellsOffThread(bytes: Uint8Array, maxValues: number): Promise<string[]> {
  const onPage = () => spreadsheetFirstCells(bytes, maxValues);
  if (typeof Worker !== "function") return onPage();
  let worker: Worker;
  try {
    worker = new Worker(new URL("./spreadsheetWorker.ts", import.meta.url), { type: "module" });
  } catch {
    return onPage();
  }
  return new Promise((resolve, reject) => {
    worker.onmessage = (event: MessageEvent<SpreadsheetAnswer>) => {
      worker.terminate();
      if (event.data.ok) resolve(event.data.values);
      else reject(new Error("unreadable workbook"));
    };
    worker.onerror = (event) => {
      worker.terminate();
      event.preventDefault();
      // A worker that cannot start (a locked-down web view) must not lose the import.
      onPage().then(resolve, reject);
    };
    worker.postMessage({ bytes, maxValues });
  });
}

async function bytesOf(file: ImportFile): Promise<ArrayBuffer> {
  if (file.size > MAX_IMPORT_BYTES) throw new ImportFileError("too-large");
  try {
    return await file.arrayBuffer();
  } catch {
    throw new ImportFileError("unreadable");
  }
}

async function parse(
  file: ImportFile,
  kind: TextFileKind,
  textsOnly = false,
): Promise<ParseAnswer & { ok: true }> {
  const answer = await parseInWorker({ kind, bytes: await bytesOf(file), textsOnly });
  if (!answer.ok) throw new ImportFileError(answer.code);
  return answer;
}

/** The lists of a CSV or text file. */
export async function readListsFile(
  file: ImportFile,
  kind: "csv" | "text",
): Promise<ImportedList[]> {
  return (await parse(file, kind)).lists ?? [];
}

/** Entry texts read from a file, with an identifier for each where the reader made them. */
export interface EntryTexts {
  readonly texts: string[];
  /** One UUID per text, PACKED_ID_LENGTH characters each, in the same order. */
  readonly ids?: string;
}

/** The entry texts of every list of a CSV or text file, in file order, blank ones left out. */
export async function readEntryTextsFile(
  file: ImportFile,
  kind: "csv" | "text",
): Promise<EntryTexts> {
  const answer = await parse(file, kind, true);
  const texts = answer.texts ?? "";
  if (texts === "") return { texts: [] };
  const lines = texts.split("\n");
  const ids = answer.ids?.length === lines.length * PACKED_ID_LENGTH ? answer.ids : undefined;
  return ids === undefined ? { texts: lines } : { texts: lines, ids };
}

/** The parsed JSON of a file; `unreadable` when it does not parse. */
export async function readJsonFile(file: ImportFile): Promise<unknown> {
  return (await parse(file, "json")).json;
}

/** The first non-empty cell of every row of a spreadsheet file. */
export async function readSpreadsheetFile(file: ImportFile): Promise<string[]> {
  const bytes = new Uint8Array(await bytesOf(file));
  let values: string[];
  try {
    values = await spreadsheetCellsOffThread(bytes, MAX_IMPORT_ENTRIES);
  } catch {
    throw new ImportFileError("unreadable");
  }
  if (values.length > MAX_IMPORT_ENTRIES) throw new ImportFileError("too-many");
  return values;
}
