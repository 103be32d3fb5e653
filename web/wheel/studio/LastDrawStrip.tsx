import { useI18n } from "../../base";
import {
  checkAndAnnounce,
  groupedCommitment,
  recordIdentity,
  statusText,
  useReceiptStatus,
} from "../../ui";
import type { HistoryEntry } from "../documents";

/** The newest draw under the Spin button, with its receipt one click from a check. */
export function LastDrawStrip({ entry }: { entry: HistoryEntry | undefined }) {
  const { t, formatDateTime } = useI18n();
  const [current, remember] = useReceiptStatus(entry?.record ? recordIdentity(entry.record) : "");
  if (!entry) return null;
  const record = entry.record;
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
            onClick={() => remember(checkAndAnnounce(record, entry.recordInputs))}
          >
            {t("studio.checkRecord")}
          </button>
        </>
      )}
    </div>
  );
}
