import { useEffect, useRef } from "react";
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
  const card = useRef<HTMLDivElement>(null);
  // The stage card sits under the wheel; bring it into view when a result arrives.
  useEffect(() => {
    const el = card.current;
    if (variant !== "stage" || !el || typeof el.scrollIntoView !== "function") return;
    const still = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
    el.scrollIntoView({ block: "nearest", behavior: still ? "auto" : "smooth" });
  }, [entries, variant]);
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

  const wheel: Wheel | undefined = wheels.find((w) => w.id === first.wheelId);
  const lastStanding =
    wheel && eligibleCount(wheel) === 1
      ? wheel.entries.find((e) => e.enabled && e.text.trim() !== "")
      : undefined;

  return (
    <div ref={card} className={`result result--${variant}`} data-testid={`result-${variant}`}>
      <p className="result__heading">
        {entries.length === 1
          ? t("result.winnerDraw", { number: first.spinNumber })
          : t("result.winners")}
      </p>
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
      {lastStanding && (
        <p className="result__last-standing">
          {t("studio.lastStanding", { name: lastStanding.text })}{" "}
          <button
            type="button"
            className="studio-button studio-button--quiet"
            onClick={() => openShareCard(championItems(lastStanding.text, shown))}
          >
            {t("studio.shareChampion")}
          </button>
        </p>
      )}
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
