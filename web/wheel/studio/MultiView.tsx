import { useRef } from "react";
import { useI18n } from "../../base";
import { eligibleCount, useWheelLibrary } from "../store";
import { multiWheelGrid } from "./multiGrid";
import { spinFromStudio, spinOneInMultiView } from "./spinActions";
import { useElementSize } from "./useElementSize";
import { WheelStage } from "./WheelStage";

/** Up to six enabled wheels side by side; "Spin all" spins every one of them. */
export function MultiView({
  spinButtonRef,
}: {
  spinButtonRef: React.RefObject<HTMLButtonElement | null>;
}) {
  const { t } = useI18n();
  const wheels = useWheelLibrary((s) => s.wheels);
  const activeWheelId = useWheelLibrary((s) => s.activeWheelId);
  const isSpinning = useWheelLibrary((s) => s.isSpinning);
  const area = useRef<HTMLDivElement>(null);
  const { width } = useElementSize(area);
  const enabled = wheels.filter((w) => w.enabled).slice(0, 6);
  const shown = enabled.length > 0 ? enabled : wheels.filter((w) => w.id === activeWheelId);
  const viewport = typeof window === "undefined" ? 800 : window.innerHeight;
  const grid = multiWheelGrid(shown.length, width || 900, viewport - 140);
  const anySpinnable = shown.some((w) => eligibleCount(w) >= 2);

  return (
    <div className="multi-view" ref={area}>
      <div className="multi-view__bar">
        <button
          ref={spinButtonRef}
          type="button"
          className="spin-button"
          data-testid="spin-all-button"
          disabled={!anySpinnable || isSpinning}
          onClick={() => void spinFromStudio()}
        >
          {t("studio.spinAll")}
        </button>
      </div>
      <div
        className="multi-view__grid"
        style={{ gridTemplateColumns: `repeat(${grid.columns}, minmax(0, 1fr))`, gap: grid.gap }}
      >
        {shown.map((wheel) => (
          <article
            key={wheel.id}
            className={`multi-card${wheel.id === activeWheelId ? " multi-card--active" : ""}`}
            style={{ padding: grid.cardPadding }}
          >
            <header className="multi-card__header">
              <h3>{wheel.title}</h3>
            </header>
            <WheelStage
              wheel={wheel}
              size={grid.wheelSize}
              onCenterSpin={() => spinOneInMultiView(wheel.id)}
            />
          </article>
        ))}
      </div>
    </div>
  );
}
