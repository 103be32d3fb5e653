// Parses an imported file and builds its sheet content away from the page: for a big file both
// steps take long enough to stall the page.
import { SheetImportError } from "./importErrors";
import { parseImportBytes, type ImportKind } from "./parseImport";
import { packRows } from "./rowPacking";
import { contentFromParsed } from "./spreadsheetContent";

self.onmessage = async (event: MessageEvent<{ kind: ImportKind; bytes: Uint8Array }>) => {
  try {
    const content = contentFromParsed(await parseImportBytes(event.data.kind, event.data.bytes));
    const rows = packRows(content.result);
    self.postMessage({ ok: true, content: { ...content, result: [] }, rows }, [
      rows.ends.buffer,
      rows.widths.buffer,
    ]);
  } catch (error) {
    self.postMessage({
      ok: false,
      message: error instanceof Error ? error.message : String(error),
      ...(error instanceof SheetImportError ? { messageKey: error.messageKey } : {}),
    });
  }
};
