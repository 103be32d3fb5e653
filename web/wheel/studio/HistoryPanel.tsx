import { Share2 } from "lucide-react";
import { useI18n } from "../../base";
import { InlineReceipt } from "../../ui";
import { openShareCard, resultItems } from "../share";
import type { Wheel } from "../documents";

const SHOWN = 12;

/**
 * The wheel's newest draws, each with its receipt. Framed as its own card (Slots), or bare
 * inside the settings panel's history section, which brings its own title.
 */
export function HistoryPanel({ wheel, framed = true }: { wheel: Wheel; framed?: boolean }) {
  const { t, formatDateTime } = useI18n();
  const shown = wheel.history.slice(0, SHOWN);
  const body = (
    <>
      {shown.length === 0 ? (
        <div className="history__empty">
          <p>{t("history.empty")}</p>
          <p className="studio-muted">{t("history.emptyHint")}</p>
        </div>
      ) : (
        <ol className="history__list" data-testid="history-list">
          {shown.map((h) => (
            <li
              key={h.id}
              className="history__item"
              data-testid="history-item"
              data-winner-entry-id={h.winnerEntryId ?? ""}
            >
              <div className="history__line">
                <span className="history__winner">
                  {h.place !== undefined && <span className="history__place">{h.place}.</span>}
                  {h.winnerText}
                </span>
                <span className="history__time">
                  {t("result.drawShort", { number: h.spinNumber })} · {formatDateTime(h.timestamp)}
                </span>
                <button
                  type="button"
                  className="icon-button history__share"
                  aria-label={t("studio.shareCard")}
                  title={t("studio.shareCard")}
                  onClick={() => openShareCard(resultItems([h]))}
                >
                  <Share2 aria-hidden="true" size={14} />
                </button>
              </div>
              {h.record && <InlineReceipt record={h.record} inputs={h.recordInputs} />}
            </li>
          ))}
        </ol>
      )}
    </>
  );
  if (!framed) return <div className="history">{body}</div>;
  return (
    <section className="studio-card history" aria-labelledby="history-title">
      <h2 id="history-title" className="studio-card__title">
        {t("history.title")}
      </h2>
      {body}
    </section>
  );
}
