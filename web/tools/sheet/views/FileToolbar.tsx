import { useRef } from "react";
import { FileDown, FileJson, Upload } from "lucide-react";
import { useI18n } from "../../../base";
import { showToast } from "../../../ui";
import { saveFileText, workbookSheets } from "../files/exports";
import { exportFileName } from "../files/fileNames";
import { downloadBlob, saveBlob } from "../files/download";
import { importKind, readSheetFile } from "../files/importFile";
import { SheetImportError } from "../files/spreadsheetContent";
import { columnDisplayHeading } from "../model/displayNames";
import type { SpinSheet } from "../model/types";
import { sheetStore } from "../store/useSpinSheets";

const XLSX_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
/** Failures with a message of their own; every other failure reads "Could not import that file". */
const OWN_MESSAGES = new Set(["sheet.legacyXls", "sheet.noRowsFound", "sheet.noColumnsFound"]);

/** Import a spreadsheet or save file; export a save file or an Excel workbook. */
export function FileToolbar({ sheet }: { sheet: SpinSheet }) {
  const { t } = useI18n();
  const input = useRef<HTMLInputElement>(null);
  const busy = useRef(false);

  const importFile = async (file: File) => {
    if (busy.current) return;
    busy.current = true;
    const save = importKind(file.name, file.type) === "json";
    try {
      const content = await readSheetFile(file);
      sheetStore.getState().importContent(content);
      showToast(t(save ? "toast.sheetSaveImported" : "toast.spreadsheetImported"), "success");
    } catch (error) {
      const key =
        error instanceof SheetImportError && OWN_MESSAGES.has(error.messageKey)
          ? error.messageKey
          : "toast.sheetImportFailed";
      showToast(t(key), "error");
    } finally {
      busy.current = false;
    }
  };

  const exportSave = () => {
    try {
      downloadBlob(
        new Blob([saveFileText(sheet)], { type: "application/json" }),
        exportFileName(sheet.title, "json"),
      );
      showToast(t("toast.sheetSaveExported"), "success");
    } catch {
      showToast(t("toast.sheetSaveExportFailed"), "error");
    }
  };

  const exportWorkbook = async () => {
    try {
      const headings = sheet.columns.map((c, i) => columnDisplayHeading(c.heading, i + 1));
      // The workbook library loads with the first export, not with the sheet tool.
      const { writeWorkbook } = await import("../files/xlsx");
      const bytes = await writeWorkbook(workbookSheets(sheet, headings));
      const blob = new Blob([bytes as BlobPart], { type: XLSX_TYPE });
      const outcome = await saveBlob(
        blob,
        exportFileName(sheet.title, "xlsx"),
        t("sheet.excelWorkbook"),
        ".xlsx",
      );
      if (outcome === "saved") showToast(t("toast.sheetExported"), "success");
    } catch {
      showToast(t("toast.spreadsheetExportFailed"), "error");
    }
  };

  return (
    <div className="sheet-actions">
      <input
        ref={input}
        type="file"
        hidden
        data-testid="sheet-import-input"
        accept=".json,.xlsx,.csv,application/json,text/csv"
        onChange={(e) => {
          const file = e.currentTarget.files?.[0];
          e.currentTarget.value = "";
          if (file) void importFile(file);
        }}
      />
      <button type="button" className="sheet-button" onClick={() => input.current?.click()}>
        <Upload size={16} aria-hidden /> {t("sheet.import")}
      </button>
      <button
        type="button"
        className="sheet-button"
        data-testid="sheet-export-save"
        onClick={exportSave}
      >
        <FileJson size={16} aria-hidden /> {t("sheet.exportSave")}
      </button>
      <button
        type="button"
        className="sheet-button"
        data-testid="sheet-export-xlsx"
        onClick={() => void exportWorkbook()}
      >
        <FileDown size={16} aria-hidden /> {t("sheet.exportXlsx")}
      </button>
    </div>
  );
}
