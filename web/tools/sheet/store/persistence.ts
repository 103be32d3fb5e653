import { STORAGE_KEYS, directKey, type DirectKey } from "../../../library";
import type { SheetLibrary } from "../model/types";

/**
 * Writes the whole library inside the change that caused it; a library too large for local
 * storage (a result table of many thousand rows) goes to IndexedDB. A write neither takes keeps
 * the last saved copy, and the failure is shown: results are never dropped to make room.
 */
export function writeSheetLibrary(key: DirectKey, library: SheetLibrary): boolean {
  return key.write(
    JSON.stringify({ sheets: library.sheets, activeSheetId: library.activeSheetId }),
  );
}

export function sheetLibraryKey(): DirectKey {
  return directKey(STORAGE_KEYS.spinSheet);
}
