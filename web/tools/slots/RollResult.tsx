import { useI18n } from "../../base";
import { InlineReceipt, ReceiptSet, copyText, recordIdentity } from "../../ui";
import { disableWinners, openShareCard, resultItems, type HistoryEntry } from "../../wheel";

interface RollResultProps {
  readonly entries: readonly HistoryEntry[];
  readonly titleOf: (entry: HistoryEntry) => string;
  readonly onRollAgain: () => void;
  readonly onClose: () => void;
}

/** The result of a roll with several winners: one receipt per reel, checked one by one or all. */
export function RollResult({ entries, titleOf, onRollAgain, onClose }: RollResultProps) {
  const { t, formatDateTime } = useI18n();
  const first = entries[0];
  if (!first) return null;
  const time = formatDateTime(first.timestamp, { hour: "2-digit", minute: "2-digit" });
  const winners = entries.map((e) => e.winnerText).join(" · ");
  // A raffle reel's winners share one record: list each record once.
  const seen = new Set<string>();
  const receipts = entries.filter((e) => {
    if (!e.record) return false;
    const id = recordIdentity(e.record);
    if (seen.has(id)) return false;
    seen.add(id);
    return true;
  });
  const allRemoved = entries.every((e) => e.winnerRemoved);

  return (
    <div className="roll-result" data-testid="roll-result">
      <p className="roll-result__heading">{t("result.roll")}</p>
      <p className="roll-result__winners" data-testid="roll-winners">
        {winners}
      </p>
      <p className="roll-result__meta">{t("result.metaSlots", { time })}</p>
      {receipts.length > 0 && (
        <>
          <ReceiptSet
            items={receipts.map((e) => ({
              label: titleOf(e),
              record: e.record!,
              inputs: e.recordInputs,
            }))}
          />
          <ul className="roll-result__receipts" data-testid="reel-receipts">
            {receipts.map((e) => (
              <li key={recordIdentity(e.record!)}>
                <InlineReceipt record={e.record!} inputs={e.recordInputs} label={titleOf(e)} />
              </li>
            ))}
          </ul>
        </>
      )}
      <div className="roll-result__actions">
        <button type="button" className="slots-button slots-button--primary" onClick={onRollAgain}>
          {t("result.rollAgain")}
        </button>
        {!allRemoved && (
          <button
            type="button"
            className="slots-button"
            onClick={() => {
              disableWinners(
                entries.map((e) => ({
                  wheelId: e.wheelId,
                  winnerText: e.winnerText,
                  ...(e.winnerEntryId !== undefined ? { winnerEntryId: e.winnerEntryId } : {}),
                })),
              );
              onClose();
            }}
          >
            {t("result.removeWinners")}
          </button>
        )}
        <button
          type="button"
          className="slots-button"
          onClick={() => void copyText(winners, "result.winnersCopied", "studio.recordCopyFailed")}
        >
          {t("common.copy")}
        </button>
        <button
          type="button"
          className="slots-button"
          data-testid="roll-share-card"
          onClick={() =>
            openShareCard(
              resultItems(
                entries.map((e) => ({ winnerText: e.winnerText, wheelTitle: titleOf(e) })),
              ),
            )
          }
        >
          {t("studio.shareCard")}
        </button>
        <button type="button" className="slots-button slots-button--quiet" onClick={onClose}>
          {t("common.close")}
        </button>
      </div>
    </div>
  );
}
