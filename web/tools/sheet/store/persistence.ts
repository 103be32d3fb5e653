import { STORAGE_KEYS, type SafeStorage } from "../../../library";
import type { SheetLibrary } from "../model/types";

/**
 * Writes the whole library inside the change that caused it. When it does not fit, one more try
 * without results (they can be drawn again); a second failure keeps the last saved copy.
 */
export function writeSheetLibrary(storage: SafeStorage, library: SheetLibrary): boolean {
  const envelope = { sheets: library.sheets, activeSheetId: library.activeSheetId };
  if (storage.write(STORAGE_KEYS.spinSheet, JSON.stringify(envelope))) return true;
  const slim = {
    ...envelope,
    sheets: library.sheets.map((sheet) => ({ ...sheet, result: [], allocationResult: null })),
  };
  return storage.write(STORAGE_KEYS.spinSheet, JSON.stringify(slim));
}

export function readSheetLibraryText(storage: SafeStorage): string | null {
  return storage.read(STORAGE_KEYS.spinSheet);
}
