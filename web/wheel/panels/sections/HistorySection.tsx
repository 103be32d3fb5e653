import { ClipboardCopy, Download, Eraser } from "lucide-react";
import { downloadText } from "../../../library";
import { useI18n } from "../../../base";
import { copyText, showToast } from "../../../ui";
import type { Wheel } from "../../documents";
import { useWheelLibrary } from "../../store";
import { HistoryPanel } from "../../studio/HistoryPanel";
import { historyClipboardCsv, historyFileCsv, historyFileName } from "../historyExport";

/** The wheel's newest draws with their receipts, and the two exports and Clear. */
export function HistorySection({ wheel }: { readonly wheel: Wheel }) {
  const { t } = useI18n();
  const clearHistory = useWheelLibrary((s) => s.clearHistory);
  if (wheel.history.length === 0) return <HistoryPanel wheel={wheel} framed={false} />;
  return (
    <div className="history-section">
      <div className="settings-row">
        <button
          type="button"
          className="studio-button"
          onClick={() =>
            void copyText(
              historyClipboardCsv(wheel.history),
              "settings.historyCopied",
              "common.copyFailed",
            )
          }
        >
          <ClipboardCopy aria-hidden="true" size={15} />
          {t("settings.copyCsv")}
        </button>
        <button
          type="button"
          className="studio-button"
          data-testid="history-export"
          onClick={() => {
            downloadText(
              historyFileCsv(wheel.history),
              historyFileName(wheel.title, new Date()),
              "text/csv",
            );
            showToast(t("settings.historyExported"), "success");
          }}
        >
          <Download aria-hidden="true" size={15} />
          {t("settings.export")}
        </button>
        <button
          type="button"
          className="studio-button studio-button--quiet"
          onClick={() => clearHistory(wheel.id)}
        >
          <Eraser aria-hidden="true" size={15} />
          {t("settings.clearHistory")}
        </button>
      </div>
      <HistoryPanel wheel={wheel} framed={false} />
    </div>
  );
}
