import { useState } from "react";
import { useI18n } from "../../base";
import {
  checkAndAnnounce,
  groupedCommitment,
  recordIdentity,
  statusText,
  type ReceiptStatus,
} from "../../ui";
import type { HistoryEntry } from "../documents";

/** The newest draw under the Spin button, with its receipt one click from a check. */
export function LastDrawStrip({ entry }: { entry: HistoryEntry | undefined }) {
  const { t, formatDateTime } = useI18n();
  const [status, setStatus] = useState<ReceiptStatus | null>(null);
  if (!entry) return null;
  const record = entry.record;
  const current = status && record && status.recordId === recordIdentity(record) ? status : null;
  return (
    <div className="last-draw" data-testid="last-draw">
      <span className="last-draw__label">{t("result.lastDraw")}</span>
      <span className="last-draw__winner">{entry.winnerText}</span>
      <span className="last-draw__meta">
        {t("result.drawShort", { number: entry.spinNumber })} ·{" "}
        {formatDateTime(entry.timestamp, { hour: "2-digit", minute: "2-digit" })}
      </span>
      {record && (
        <>
          <code className="last-draw__commitment" title={record.commitment}>
            {groupedCommitment(record)}
          </code>
          {current && (
            <span
              className={`last-draw__status last-draw__status--${current.valid ? "valid" : "invalid"}`}
            >
              {statusText(current)}
            </span>
          )}
          <button
            type="button"
            className="receipt__button"
            onClick={() => setStatus(checkAndAnnounce(record, entry.recordInputs))}
          >
            {t("studio.checkRecord")}
          </button>
        </>
      )}
    </div>
  );
}
