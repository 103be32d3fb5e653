import { useEffect, useRef, useState } from "react";
import { useI18n } from "../base";
import { InlineReceipt } from "../ui";
import {
  WheelCanvas,
  eligibleCount,
  prefersReducedMotion,
  selectSpin,
  type SpinSelection,
  type Wheel,
  type WheelCanvasHandle,
} from "../wheel";
import { CompactReel } from "../tools/slots";

const MAX_ROLL_MS = 30_000;
const ROLL_EXTRA_MS = 120;
const RESULT_DELAY_MS = 280;

function canvasLook(wheel: Wheel) {
  const s = wheel.settings;
  return {
    entries: wheel.entries,
    colors: s.colorPalette,
    durationMs: s.spinDurationMs,
    weightedEntries: s.weightedEntries,
    wrapText: s.wrapWheelText,
    segmentStyle: s.segmentStyle,
    labelMode: s.labelMode,
    fontFamily: s.fontFamily,
  };
}

function Outcome({
  selection,
  label,
}: {
  readonly selection: SpinSelection;
  readonly label: string;
}) {
  if (!selection.record) return null;
  return (
    <div className="share-outcome" data-testid="share-outcome">
      <p className="share-outcome__winner" role="status" aria-live="polite">
        {label} {selection.winnerTexts.join(", ")}
      </p>
      <InlineReceipt record={selection.record} inputs={selection.recordInputs} />
    </div>
  );
}

/** A wheel to look at: drawn, never spun. */
export function StillWheel({ wheel, size }: { readonly wheel: Wheel; readonly size: number }) {
  return (
    <div className="share-stage" data-testid="share-still-wheel">
      <WheelCanvas {...canvasLook(wheel)} size={size} disabled />
    </div>
  );
}

/** The embed's wheel: Spin runs one recorded draw, the wheel lands on it, the receipt follows. */
export function SpinnableWheel({ wheel, size }: { readonly wheel: Wheel; readonly size: number }) {
  const { t } = useI18n();
  const canvas = useRef<WheelCanvasHandle>(null);
  const [spinning, setSpinning] = useState(false);
  const [shown, setShown] = useState<SpinSelection | null>(null);
  const canSpin = eligibleCount(wheel) >= 2;
  const spin = async () => {
    if (spinning || !canSpin) return;
    const selection = selectSpin(wheel);
    if (!selection.animationWinner) return;
    setShown(null);
    setSpinning(true);
    try {
      await canvas.current?.spin(selection.animationWinner);
    } finally {
      setSpinning(false);
      setShown(selection);
    }
  };
  return (
    <div className="share-stage">
      <WheelCanvas
        ref={canvas}
        {...canvasLook(wheel)}
        size={size}
        disabled={spinning || !canSpin}
        reducedMotion={prefersReducedMotion}
        onCenterSpin={() => void spin()}
      />
      <button
        type="button"
        className="share-button share-button--primary"
        disabled={spinning || !canSpin}
        data-testid="embed-spin"
        onClick={() => void spin()}
      >
        {t("share.spin")}
      </button>
      {!canSpin && <p className="share-dialog__note">{t("studio.needsEntries")}</p>}
      {shown && <Outcome selection={shown} label="🎉" />}
    </div>
  );
}

/** One compact reel and "Roll the reels": a recorded draw, the reel lands, then the receipt. */
export function SlotRoll({ wheel }: { readonly wheel: Wheel }) {
  const { t } = useI18n();
  const [roll, setRoll] = useState<{ key: number; selection: SpinSelection } | null>(null);
  const [shown, setShown] = useState<SpinSelection | null>(null);
  const rolling = roll !== null && shown !== roll.selection;
  const entries = wheel.entries.filter((e) => e.enabled !== false && e.text.trim() !== "");
  const durationMs = Math.min(MAX_ROLL_MS, wheel.settings.spinDurationMs + ROLL_EXTRA_MS);
  const reduced = prefersReducedMotion();

  useEffect(() => {
    if (!roll) return;
    const timer = window.setTimeout(
      () => setShown(roll.selection),
      (reduced ? 0 : durationMs) + RESULT_DELAY_MS,
    );
    return () => window.clearTimeout(timer);
  }, [roll, durationMs, reduced]);

  const start = () => {
    if (rolling || entries.length < 2) return;
    const selection = selectSpin(wheel);
    if (!selection.animationWinner) return;
    setShown(null);
    setRoll({ key: (roll?.key ?? 0) + 1, selection });
  };
  const winner = roll?.selection.animationWinner;
  return (
    <div className="share-stage share-stage--slots">
      <CompactReel
        entries={entries}
        result={winner ? { winnerText: winner.text, winnerEntryId: winner.id } : undefined}
        durationMs={durationMs}
        position={0}
        rollKey={roll?.key ?? 0}
        reducedMotion={reduced}
      />
      <button
        type="button"
        className="share-button share-button--primary"
        disabled={rolling || entries.length < 2}
        data-testid="share-roll"
        onClick={start}
      >
        {t("share.roll")}
      </button>
      {shown && <Outcome selection={shown} label={t("share.rolled")} />}
    </div>
  );
}
