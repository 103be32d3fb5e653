import { Table2 } from "lucide-react";
import { useI18n } from "../../../base";
import { activeSheetOf } from "../store/sheetStore";
import { useSpinSheets } from "../store/useSpinSheets";
import { AllocationControls, AllocationHistory, AllocationResultView } from "./AllocationPanel";
import { ColumnEditor } from "./ColumnEditor";
import { FileToolbar } from "./FileToolbar";
import { SheetLibraryBar } from "./SheetLibraryBar";
import { RowDrawPanel, StandardControls, StandardResult } from "./StandardPanel";
import "./sheet.css";

/** The Spin Sheet tool: the sheet library, the column editor and both draw modes. */
export function SpinSheetPage() {
  const { t } = useI18n();
  const sheet = useSpinSheets(activeSheetOf);
  const setMode = useSpinSheets((s) => s.setMode);
  return (
    <div className="sheet-page" data-testid="spinsheet-page">
      <header className="sheet-page__head">
        <h1 className="sheet-page__title">
          <Table2 aria-hidden /> {t("menu.spinSheet")}
        </h1>
        <FileToolbar sheet={sheet} />
      </header>
      <SheetLibraryBar />
      <ColumnEditor columns={sheet.columns} />
      <div className="sheet-modes" role="radiogroup" aria-label={t("sheet.mode")}>
        {(["standard", "allocation"] as const).map((mode) => (
          <button
            key={mode}
            type="button"
            role="radio"
            aria-checked={sheet.mode === mode}
            data-testid={`sheet-mode-${mode}`}
            className={sheet.mode === mode ? "sheet-chip sheet-chip--on" : "sheet-chip"}
            onClick={() => setMode(mode)}
          >
            {t(mode === "standard" ? "sheet.modeStandard" : "sheet.modeAllocation")}
          </button>
        ))}
      </div>
      {sheet.mode === "standard" ? (
        <>
          <StandardControls sheet={sheet} />
          <StandardResult sheet={sheet} />
          <RowDrawPanel sheet={sheet} />
        </>
      ) : (
        <>
          <AllocationControls sheet={sheet} />
          <AllocationResultView sheet={sheet} />
          <AllocationHistory sheet={sheet} />
        </>
      )}
    </div>
  );
}
