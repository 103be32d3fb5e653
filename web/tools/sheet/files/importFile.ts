// Reading an imported file into sheet content. The heavy part (decoding, parsing, unzipping) runs
// in a worker where there is one, so a big or hostile file never blocks the page.
import type { SheetContent } from "../store/sheetStore";
import { SheetImportError } from "./importErrors";
import {
  LEGACY_XLS_KEY,
  parseImportBytes,
  type ImportKind,
  type ParsedImport,
} from "./parseImport";
import { unpackRows, type PackedRows } from "./rowPacking";
import { contentFromParsed } from "./spreadsheetContent";
import { MAX_WORKBOOK_BYTES } from "./zipGuard";

export { LEGACY_XLS_KEY, parseImportBytes, type ImportKind, type ParsedImport };

export function importKind(name: string, type: string): ImportKind {
  const lower = name.toLowerCase();
  if (lower.endsWith(".json") || type === "application/json") return "json";
  if (lower.endsWith(".csv") || type === "text/csv") return "csv";
  if (lower.endsWith(".xls")) return "xls";
  return "xlsx";
}

export { contentFromParsed };

const WORKER_TIME_LIMIT_MS = 30_000;

type WorkerAnswer =
  | { ok: true; content: SheetContent; rows: PackedRows }
  | { ok: false; messageKey?: string; message: string };

function readInWorker(kind: ImportKind, bytes: Uint8Array): Promise<SheetContent> {
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL("./import.worker.ts", import.meta.url), { type: "module" });
    const timer = setTimeout(() => {
      worker.terminate();
      reject(new Error("import took too long"));
    }, WORKER_TIME_LIMIT_MS);
    worker.onmessage = (event: MessageEvent<WorkerAnswer>) => {
      clearTimeout(timer);
      worker.terminate();
      const answer = event.data;
      if (answer.ok) resolve({ ...answer.content, result: unpackRows(answer.rows) });
      else
        reject(
          answer.messageKey ? new SheetImportError(answer.messageKey) : new Error(answer.message),
        );
    };
    worker.onerror = (event) => {
      clearTimeout(timer);
      worker.terminate();
      event.preventDefault();
      reject(new Error(event.message || "import worker failed"));
    };
    worker.postMessage({ kind, bytes }, [bytes.buffer]);
  });
}

/** The content of an imported file; raises `SheetImportError` or any error when it cannot be read. */
export async function readSheetFile(file: Blob & { readonly name: string }): Promise<SheetContent> {
  const kind = importKind(file.name, file.type);
  if (kind === "xls") throw new SheetImportError(LEGACY_XLS_KEY);
  if (file.size > MAX_WORKBOOK_BYTES) throw new Error("file too large");
  const bytes = new Uint8Array(await file.arrayBuffer());
  return typeof Worker === "undefined"
    ? contentFromParsed(await parseImportBytes(kind, bytes))
    : readInWorker(kind, bytes);
}
