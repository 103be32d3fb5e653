import { useRef } from "react";
import { useI18n } from "../../base";
import type { Wheel } from "../documents";
import { eligibleCount, useWheelLibrary } from "../store";
import { LastDrawStrip } from "./LastDrawStrip";
import { ResultView } from "./ResultView";
import { spinFromStudio } from "./spinActions";
import { useElementSize } from "./useElementSize";
import { WheelStage } from "./WheelStage";

interface SingleViewProps {
  readonly wheel: Wheel;
  readonly spinButtonRef: React.RefObject<HTMLButtonElement | null>;
}

/** The active wheel with its Spin button, the stage result and the last draw. */
export function SingleView({ wheel, spinButtonRef }: SingleViewProps) {
  const { t } = useI18n();
  const isSpinning = useWheelLibrary((s) => s.isSpinning);
  const stageResult = useWheelLibrary((s) => s.stageResult);
  const setStudioView = useWheelLibrary((s) => s.setStudioView);
  const area = useRef<HTMLDivElement>(null);
  const { width } = useElementSize(area);
  const viewport = typeof window === "undefined" ? 800 : window.innerHeight;
  const size = Math.round(Math.max(260, Math.min(620, (width || 560) - 24, viewport - 280)));
  const canSpin = eligibleCount(wheel) >= 2;
  const shownResult = stageResult && stageResult[0]?.wheelId === wheel.id ? stageResult : null;

  return (
    <div className="single-view" ref={area}>
      <div className="single-view__wheel">
        <WheelStage
          wheel={wheel}
          size={size}
          highlightEntryId={shownResult && !isSpinning ? shownResult[0]?.winnerEntryId : null}
          onCenterSpin={() => void spinFromStudio()}
        />
      </div>
      <div className="single-view__controls">
        <button
          ref={spinButtonRef}
          type="button"
          className="spin-button"
          data-testid="spin-button"
          disabled={!canSpin || isSpinning}
          aria-describedby={canSpin ? undefined : "spin-hint"}
          onClick={() => void spinFromStudio()}
        >
          {t("studio.spin")}
        </button>
        {!canSpin && (
          <p id="spin-hint" className="spin-hint" data-testid="spin-hint">
            {t("studio.needsEntries")}
          </p>
        )}
        <LastDrawStrip entry={wheel.history[0]} />
      </div>
      {shownResult && !isSpinning && (
        <ResultView
          variant="stage"
          entries={shownResult}
          onClose={() => setStudioView({ stageResult: null })}
          onSpinAgain={() => {
            setStudioView({ stageResult: null });
            void spinFromStudio();
          }}
        />
      )}
    </div>
  );
}
