// Parses an imported file away from the page.
import { SheetImportError } from "./importErrors";
import { parseImportBytes, type ImportKind } from "./parseImport";

self.onmessage = async (event: MessageEvent<{ kind: ImportKind; bytes: Uint8Array }>) => {
  try {
    const parsed = await parseImportBytes(event.data.kind, event.data.bytes);
    self.postMessage({ ok: true, parsed });
  } catch (error) {
    self.postMessage({
      ok: false,
      message: error instanceof Error ? error.message : String(error),
      ...(error instanceof SheetImportError ? { messageKey: error.messageKey } : {}),
    });
  }
};
