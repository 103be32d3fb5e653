// The Spin Sheet tool's public surface.
export { SpinSheetPage } from "./views/SpinSheetPage";
export { sheetStore, useSpinSheets } from "./store/useSpinSheets";
export {
  createSheetStore,
  activeSheetOf,
  type SheetStore,
  type SheetStoreState,
} from "./store/sheetStore";
export { loadSheetLibrary } from "./model/load";
export type { SpinSheet, SheetColumn, SheetLibrary } from "./model/types";
export {
  GoogleSheetsImportError,
  googleSheetsErrorKey,
  importGoogleSheet,
  type GoogleSheetsErrorCode,
} from "./files/googleSheets";
export {
  sheetAssistant,
  type ColumnSummary,
  type SheetAssistant,
  type SheetDrawRefusal,
} from "./store/assistantOperations";
export { sheetCloudAdapter } from "./store/cloudAdapter";
