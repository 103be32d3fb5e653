import { useI18n } from "../../base";
import { ReceiptSet, ReceiptTicket, copyText, recordIdentity } from "../../ui";
import type { HistoryEntry, Wheel } from "../documents";
import { championItems, openShareCard, resultItems } from "../share";
import { disableWinners, eligibleCount, useWheelLibrary } from "../store";
import { ordinalCategory, resultOdds } from "./resultMeta";

interface ResultViewProps {
  readonly entries: readonly HistoryEntry[];
  readonly onSpinAgain: () => void;
  readonly onClose: () => void;
  /** Shown as a card on the stage rather than inside the pop-up. */
  readonly variant: "stage" | "popup";
}

function useOrdinal() {
  const { t, meta } = useI18n();
  return (place: number) =>
    t(`common.ordinal.${ordinalCategory(place, meta.tag)}`, { n: place }) ||
    t("common.ordinal.other", { n: place });
}

/** Winner(s), meta line, receipt and actions of one recorded result. */
export function ResultView({ entries, onSpinAgain, onClose, variant }: ResultViewProps) {
  const { t, formatDateTime, formatNumber } = useI18n();
  const ordinal = useOrdinal();
  const wheels = useWheelLibrary((s) => s.wheels);
  // The card never scrolls the page: the wheel's landing under the pointer must stay in view.
  const first = entries[0];
  if (!first) return null;
  const ranked = entries.some((e) => e.place !== undefined);
  const shown = ranked ? [...entries].sort((a, b) => (a.place ?? 0) - (b.place ?? 0)) : entries;
  const time = formatDateTime(first.timestamp, { hour: "2-digit", minute: "2-digit" });

  let meta: string;
  if (entries.length === 1) {
    const odds = resultOdds(first);
    meta =
      odds.kind === "equal"
        ? t("result.metaEqual", { count: odds.count, time })
        : odds.kind === "weighted"
          ? t("result.metaWeighted", {
              count: odds.count,
              chance: formatNumber(odds.chance, { style: "percent", maximumFractionDigits: 1 }),
              time,
            })
          : t("result.metaPlain", { count: first.entryCount, time });
  } else {
    // Several winners, possibly from several wheels: one count would mislead, the time does not.
    meta = time;
  }

  // One ticket when every winner shares one record, else a set of receipts.
  const distinct = new Map<string, HistoryEntry>();
  for (const e of entries) if (e.record) distinct.set(recordIdentity(e.record), e);
  const records = [...distinct.values()];

  const allRemoved = entries.every((e) => e.winnerRemoved);
  const removeLabel =
    entries.length === 1
      ? t("result.removeNamed", { name: first.winnerText })
      : t("result.removeWinners");
  const remove = () => {
    disableWinners(
      entries.map((e) => ({
        wheelId: e.wheelId,
        winnerText: e.winnerText,
        ...(e.winnerEntryId !== undefined ? { winnerEntryId: e.winnerEntryId } : {}),
      })),
    );
    onClose();
  };
  const copy = () => {
    const text =
      entries.length === 1
        ? first.winnerText
        : shown
            .map((e) =>
              ranked && e.place !== undefined
                ? `${ordinal(e.place)} ${e.winnerText}`
                : `${e.wheelTitle}: ${e.winnerText}`,
            )
            .join("\n");
    void copyText(
      text,
      entries.length === 1 ? "result.winnerCopied" : "result.winnersCopied",
      "studio.recordCopyFailed",
    );
  };

  // Every wheel of the result, each once: any of them may be down to its last entry.
  const resultWheels = [...new Set(entries.map((e) => e.wheelId))]
    .map((id) => wheels.find((w) => w.id === id))
    .filter((w): w is Wheel => w !== undefined);
  const lastStanding = resultWheels
    .filter((w) => eligibleCount(w) === 1)
    .map((w) => ({
      wheelId: w.id,
      entry: w.entries.find((e) => e.enabled && e.text.trim() !== ""),
    }))
    .filter((x) => x.entry !== undefined);
  const canSpinAgain = resultWheels.some((w) => eligibleCount(w) >= 2);

  return (
    <div className={`result result--${variant}`} data-testid={`result-${variant}`}>
      {entries.length === 1 ? (
        <p className="result__heading">{t("result.winnerDraw", { number: first.spinNumber })}</p>
      ) : (
        // The pop-up's own title already says "Winners".
        variant === "stage" && <p className="result__heading">{t("result.winners")}</p>
      )}
      {entries.length === 1 ? (
        <p className="result__winner" data-testid="result-winner">
          {first.winnerText}
        </p>
      ) : (
        <ol className="result__list">
          {shown.map((e, i) => (
            <li
              key={e.id}
              className={`result__row${ranked && (e.place ?? 99) <= 3 ? ` result__row--place${e.place}` : ""}`}
            >
              <span className="result__place">
                {ranked && e.place !== undefined ? ordinal(e.place) : i + 1}
              </span>
              <span className="result__name">{e.winnerText}</span>
              {!ranked && <span className="result__wheel">{e.wheelTitle}</span>}
            </li>
          ))}
        </ol>
      )}
      <p className="result__meta">{meta}</p>
      {lastStanding.map(({ wheelId, entry }) => (
        <p key={wheelId} className="result__last-standing" data-testid="last-standing">
          {t("studio.lastStanding", { name: entry?.text ?? "" })}{" "}
          <button
            type="button"
            className="studio-button studio-button--quiet"
            onClick={() => openShareCard(championItems(entry?.text ?? "", shown))}
          >
            {t("studio.shareChampion")}
          </button>
        </p>
      ))}
      {records.length === 1 && records[0]?.record ? (
        <ReceiptTicket
          record={records[0].record}
          inputs={records[0].recordInputs}
          drawNumber={records[0].spinNumber}
        />
      ) : records.length > 1 ? (
        <ReceiptSet
          items={records.map((e) => ({
            label: e.wheelTitle,
            record: e.record!,
            inputs: e.recordInputs,
          }))}
        />
      ) : null}
      <div className="result__actions">
        <button
          type="button"
          className="studio-button studio-button--primary"
          data-testid="spin-again"
          disabled={!canSpinAgain}
          onClick={onSpinAgain}
        >
          {t("studio.spinAgain")}
        </button>
        {!allRemoved && (
          <button type="button" className="studio-button" onClick={remove}>
            {removeLabel}
          </button>
        )}
        <button type="button" className="studio-button" onClick={copy}>
          {t("common.copy")}
        </button>
        <button
          type="button"
          className="studio-button"
          onClick={() => openShareCard(resultItems(shown))}
        >
          {t("studio.shareCard")}
        </button>
        {variant === "stage" && (
          <button type="button" className="studio-button studio-button--quiet" onClick={onClose}>
            {t("common.close")}
          </button>
        )}
      </div>
    </div>
  );
}
