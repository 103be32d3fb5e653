import { useStore } from "zustand";
import { safeStorage } from "../../../library";
import { readSheetLibraryText, writeSheetLibrary } from "./persistence";
import { createSheetStore, type SheetStoreState } from "./sheetStore";

/** The one Spin Sheet store of the page: the only writer of sheets. */
export const sheetStore = createSheetStore({
  stored: readSheetLibraryText(safeStorage),
  save: (library) => {
    writeSheetLibrary(safeStorage, library);
  },
});

export function useSpinSheets<T>(selector: (state: SheetStoreState) => T): T {
  return useStore(sheetStore, selector);
}
