import { useEffect } from "react";
import { useI18n } from "../../base";
import { STORAGE_KEYS, listenOverlayCommands } from "../../library";
import { useViewport } from "../../ui";
import {
  WheelStage,
  activeWheel,
  eligibleCount,
  setFollowingOtherWindows,
  useWheelLibrary,
} from "../../wheel";
import { useOverlay } from "./overlayStore";
import "./overlay.css";

/** The wheel's side: min(520, 72 % of the window's smaller side). */
export function overlayWheelSize(width: number, height: number): number {
  return Math.min(520, Math.round(0.72 * Math.min(height, width)));
}

/** Marks the page for a transparent capture while the overlay is shown; leaving clears it. */
function useOverlayChrome(transparent: boolean): void {
  useEffect(() => {
    const root = document.documentElement;
    root.classList.toggle("overlay-transparent", transparent);
    root.dataset.overlayChrome = transparent ? "transparent" : "studio";
  }, [transparent]);
  useEffect(
    () => () => {
      const root = document.documentElement;
      root.classList.remove("overlay-transparent");
      delete root.dataset.overlayChrome;
    },
    [],
  );
}

/** The stream overlay: only the active wheel and its last winner, driven by the control panel. */
export function OverlayView() {
  const { t } = useI18n();
  const wheel = useWheelLibrary((s) => activeWheel(s) ?? s.wheels[0]);
  const { hidden, transparent, winnerText, spinning, spin } = useOverlay();
  const viewport = useViewport();
  const size = overlayWheelSize(viewport.width, viewport.height);
  useOverlayChrome(transparent);

  useEffect(() => {
    const overlay = useOverlay.getState();
    overlay.restore();
    // The overlay follows the studio's saves itself, active wheel included.
    setFollowingOtherWindows(false);
    const stopCommands = listenOverlayCommands((command) => useOverlay.getState().apply(command));
    const onStorage = (event: StorageEvent) => {
      // A cleared storage (key null) changes the library too.
      if (event.key === STORAGE_KEYS.wheelLibrary || event.key === null) {
        useOverlay.getState().libraryChanged();
      }
    };
    window.addEventListener("storage", onStorage);
    return () => {
      stopCommands();
      window.removeEventListener("storage", onStorage);
      setFollowingOtherWindows(true);
    };
  }, []);

  const canSpin = wheel !== undefined && eligibleCount(wheel) >= 2;
  const winnerShown = !hidden && !spinning ? winnerText : null;
  return (
    <div
      className="stream-overlay"
      data-testid="stream-overlay"
      data-hidden={String(hidden)}
      data-spinning={String(spinning)}
    >
      <h1 className="stream-overlay__title">{t("overlay.title")}</h1>
      {/* Hidden, the wheel stays mounted: a spin under way still lands and is recorded. */}
      {wheel && (
        <div className="stream-overlay__stage" hidden={hidden}>
          <WheelStage
            wheel={wheel}
            size={size}
            disabled={spinning}
            onCenterSpin={() => void spin()}
          />
          {!canSpin && !transparent && (
            <p className="stream-overlay__hint" data-testid="overlay-needs-entries">
              {t("studio.needsEntries")}
            </p>
          )}
        </div>
      )}
      <p
        className="stream-overlay__winner"
        role="status"
        aria-live="polite"
        data-testid="overlay-winner"
      >
        {winnerShown}
      </p>
    </div>
  );
}
