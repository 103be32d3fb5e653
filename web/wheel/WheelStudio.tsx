import { useEffect, useRef, useState, type ReactNode } from "react";
import { Download, Palette, PanelRight, Upload } from "lucide-react";
import { Dialog, FileButton, IconMenu } from "../ui";
import { useI18n } from "../base";
import { useWheelSounds } from "./appearance";
import { BackupDialog, EntriesPanel, SettingsPanel } from "./panels";
import { importIntoLibrary } from "./panels/fileActions";
import { activeWheel, isSpinLocked, studioEffects, useWheelLibrary } from "./store";
import { ShareCardHost } from "./share";
import { AppearanceDialog } from "./studio/AppearanceDialog";
import { MultiView } from "./studio/MultiView";
import { ResultView } from "./studio/ResultView";
import { SingleView } from "./studio/SingleView";
import { spinFromStudio } from "./studio/spinActions";
import { PresentationButton } from "./studio/PresentationControls";
import { useLocalisedDefaultTitle } from "./studio/localisedDefaultTitle";
import "./studio/studio.css";
import "./panels/panels.css";

/** Elements that take keys themselves; focus anywhere else (a page area, the body) leaves Space to the wheel. */
const TAKES_KEYS =
  "input, textarea, select, button, a[href], summary, [contenteditable]:not([contenteditable='false'])," +
  " [role='button'], [role='link'], [role='listbox'], [role='option'], [role='slider'], [role='menuitem']," +
  " [role='tab'], [role='checkbox'], [role='switch'], [role='radio'], [role='textbox'], [role='combobox']";

/** Space spins when nothing else wants the key: no field, list, dialog or running spin. */
function useSpinKeys(spinButtonRef: React.RefObject<HTMLButtonElement | null>) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const focus = document.activeElement;
      const free = !focus || focus === spinButtonRef.current || !focus.matches(TAKES_KEYS);
      if (!free || document.querySelector("dialog[open], [role='menu']")) return;
      if (event.key === "Escape") {
        const state = useWheelLibrary.getState();
        if (state.stageResult) state.setStudioView({ stageResult: null });
        return;
      }
      if (event.code !== "Space" && event.key !== " ") return;
      if (event.repeat || event.defaultPrevented) return;
      if (useWheelLibrary.getState().isSpinning || isSpinLocked()) return;
      event.preventDefault();
      void spinFromStudio();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [spinButtonRef]);
}

/** Lets the sound and celebration hooks do their slow set-up while nothing else happens. */
function usePreparedEffects() {
  useEffect(() => {
    const prepare = () => studioEffects().prepare();
    if (typeof window.requestIdleCallback === "function") {
      const id = window.requestIdleCallback(prepare, { timeout: 1500 });
      return () => window.cancelIdleCallback(id);
    }
    const id = window.setTimeout(prepare, 300);
    return () => window.clearTimeout(id);
  }, []);
}

/** The Wheel Spin tool; the studio shell mounts it on the wheel route. */
export function WheelStudio({ shareButton }: { readonly shareButton?: ReactNode } = {}) {
  const { t } = useI18n();
  const wheels = useWheelLibrary((s) => s.wheels);
  const wheel = useWheelLibrary(activeWheel);
  const multiView = useWheelLibrary((s) => s.multiView);
  const isSpinning = useWheelLibrary((s) => s.isSpinning);
  const popupResult = useWheelLibrary((s) => s.popupResult);
  const rightPanelOpen = useWheelLibrary((s) => s.rightPanelOpen);
  const { selectWheel, createWheel, toggleMultiView, toggleRightPanel, setStudioView } =
    useWheelLibrary.getState();
  const spinButtonRef = useRef<HTMLButtonElement>(null);
  const [appearanceOpen, setAppearanceOpen] = useState(false);
  const [exportOpen, setExportOpen] = useState(false);
  useSpinKeys(spinButtonRef);
  usePreparedEffects();
  useLocalisedDefaultTitle();
  // The player keeps the active wheel's own tick and win sounds ready.
  useWheelSounds(wheel?.settings.customTickSoundId, wheel?.settings.customWinSoundId);

  if (!wheel) {
    return (
      <section className="wheel-studio wheel-studio--empty">
        <button type="button" className="spin-button" onClick={() => createWheel()}>
          {t("studio.newWheel")}
        </button>
      </section>
    );
  }

  return (
    <section
      className="wheel-studio"
      aria-label={t("studio.wheelTitle")}
      data-spinning={isSpinning}
    >
      <header className="wheel-studio__header">
        <div className="wheel-studio__identity">
          <IconMenu
            value={wheel.iconId}
            testId="wheel-icon"
            onChange={(iconId) => useWheelLibrary.getState().updateWheelIcon(wheel.id, iconId)}
          />
          <h1 className="wheel-studio__title">{wheel.title}</h1>
        </div>
        <div className="wheel-studio__tools">
          <label className="wheel-studio__picker">
            <span className="visually-hidden">{t("studio.chooseWheel")}</span>
            <select
              value={wheel.id}
              disabled={isSpinning}
              onChange={(event) => selectWheel(event.target.value)}
            >
              {wheels.map((w) => (
                <option key={w.id} value={w.id}>
                  {w.title}
                </option>
              ))}
            </select>
          </label>
          <button
            type="button"
            className="studio-button"
            disabled={isSpinning}
            onClick={() => createWheel(t("studio.newWheel"))}
          >
            {t("studio.newWheel")}
          </button>
          <button
            type="button"
            className="studio-button"
            aria-pressed={multiView}
            disabled={isSpinning}
            onClick={toggleMultiView}
          >
            {t("studio.multiView")}
          </button>
          <button
            type="button"
            className="studio-button"
            disabled={isSpinning}
            onClick={() => setAppearanceOpen(true)}
          >
            <Palette aria-hidden="true" size={16} />
            {t("studio.appearance")}
          </button>
          <FileButton
            accept=".json,.txt,.csv"
            testId="studio-import"
            className="studio-button"
            disabled={isSpinning}
            onFile={(file) => void importIntoLibrary(file)}
          >
            <Upload aria-hidden="true" size={16} />
            {t("backup.import")}
          </FileButton>
          <button
            type="button"
            className="studio-button"
            data-testid="export-open"
            onClick={() => setExportOpen(true)}
          >
            <Download aria-hidden="true" size={16} />
            {t("backup.title")}
          </button>
          {shareButton}
          <button
            type="button"
            className="studio-button"
            aria-pressed={rightPanelOpen}
            data-testid="settings-toggle"
            onClick={toggleRightPanel}
          >
            <PanelRight aria-hidden="true" size={16} />
            {t("settings.title")}
          </button>
          <PresentationButton />
        </div>
      </header>
      <div className={`wheel-studio__body${rightPanelOpen ? " wheel-studio__body--settings" : ""}`}>
        <div className="wheel-studio__stage">
          {multiView ? (
            <MultiView spinButtonRef={spinButtonRef} />
          ) : (
            <SingleView wheel={wheel} spinButtonRef={spinButtonRef} />
          )}
        </div>
        <div className="wheel-studio__side">
          <EntriesPanel wheel={wheel} />
        </div>
        {rightPanelOpen && <SettingsPanel wheel={wheel} />}
      </div>
      <BackupDialog open={exportOpen} onClose={() => setExportOpen(false)} />
      <AppearanceDialog
        open={appearanceOpen && !isSpinning}
        onClose={() => setAppearanceOpen(false)}
        wheel={wheel}
      />
      <Dialog
        open={popupResult !== null && !isSpinning}
        onClose={() => setStudioView({ popupResult: null })}
        title={t("result.winners")}
        closeLabel={t("common.close")}
        className="winner-dialog"
      >
        {popupResult && (
          <ResultView
            variant="popup"
            entries={popupResult}
            onClose={() => setStudioView({ popupResult: null })}
            onSpinAgain={() => {
              setStudioView({ popupResult: null });
              void spinFromStudio();
            }}
          />
        )}
      </Dialog>
      <ShareCardHost />
    </section>
  );
}
