// Backups and list files: the formats and the careful reading of files from outside.
export type { ImportedEntry, ImportedList, ListWheel } from "./listTypes";
export { csvCell, readCsvRows, readEntriesCsv, writeEntriesCsv } from "./entriesCsv";
export { readEntriesText, textLines, writeEntriesText } from "./entriesText";
export { backupWheels, readBackup, writeBackup, type BackupReading } from "./backupFile";
export { downloadBlob, downloadText, exportFileName, localStamp, safeFileTitle } from "./fileNames";
export {
  ImportFileError,
  MAX_IMPORT_BYTES,
  MAX_IMPORT_ENTRIES,
  PACKED_ID_LENGTH,
  decodeUtf8,
  parseFileBytes,
  type ImportFailure,
} from "./parseFile";
export {
  importKindOf,
  readJsonFile,
  readEntryTextsFile,
  readListsFile,
  readSpreadsheetFile,
  type EntryTexts,
  type ImportFile,
} from "./readImportFile";
export { cellText, spreadsheetFirstCells, utcDate } from "./spreadsheetValues";
export { MAX_UNZIPPED_BYTES, ZipGuardError, checkZipArchive } from "./zipGuard";
