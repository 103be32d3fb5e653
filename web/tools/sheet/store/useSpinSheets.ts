import { useStore } from "zustand";
import { sheetLibraryKey, writeSheetLibrary } from "./persistence";
import { createSheetStore, type SheetStoreState } from "./sheetStore";

const key = sheetLibraryKey();

/** The one Spin Sheet store of the page: the only writer of sheets. */
export const sheetStore = createSheetStore({
  stored: key.read(),
  save: (library) => {
    writeSheetLibrary(key, library);
  },
});

export function useSpinSheets<T>(selector: (state: SheetStoreState) => T): T {
  return useStore(sheetStore, selector);
}
