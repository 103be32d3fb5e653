import { useEffect, useMemo, useRef, type ReactNode } from "react";
import { Dices, Plus } from "lucide-react";
import { navigate, t as text, useI18n } from "../../base";
import { showToast, useViewport } from "../../ui";
import {
  EntriesEditor,
  HistoryPanel,
  PresentationButton,
  ResultView,
  ShareCardHost,
  activeWheel,
  useWheelLibrary,
  type HistoryEntry,
  type Wheel,
} from "../../wheel";
import {
  isCompactReel,
  multiRowHeight,
  phoneRowHeight,
  reelColumns,
  singleRowHeight,
} from "./layout";
import { Reel } from "./Reel";
import { RollResult } from "./RollResult";
import { abandonRoll, startRoll } from "./roll";
import { useSlotsRoll } from "./rollStore";
import { MAX_REELS, canRoll, isRollable, reelSet, slotTitle } from "./reelSet";
import { SlotSettings } from "./SlotSettings";
import { startMealBuilder, startStoryPrompts } from "./starters";
import { isPhone } from "./useViewport";
import "./slots.css";

/** The Roll action: a refused roll has already said why; an engine failure is reported here. */
function rollFromStudio(): void {
  try {
    startRoll();
  } catch (error) {
    console.error(error);
    showToast(text("studio.spinFailed"), "error");
  }
}

/** Elements that take keys themselves; focus anywhere else leaves Space to the reels. */
const TAKES_KEYS =
  "input, textarea, select, button, a[href], summary, [contenteditable]:not([contenteditable='false'])," +
  " [role='button'], [role='link'], [role='listbox'], [role='option'], [role='slider'], [role='menuitem']," +
  " [role='tab'], [role='checkbox'], [role='switch'], [role='radio'], [role='textbox'], [role='combobox']";

/** Space rolls when nothing else wants the key: no field, list, dialog or running roll. */
function useRollKeys(rollButton: React.RefObject<HTMLButtonElement | null>) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        const focus = document.activeElement;
        if (!focus || !focus.matches(TAKES_KEYS) || focus === rollButton.current) {
          useSlotsRoll.setState({ shownResult: null });
        }
        return;
      }
      if (event.code !== "Space" && event.key !== " ") return;
      if (event.repeat || event.defaultPrevented) return;
      const focus = document.activeElement;
      const free = !focus || focus === rollButton.current || !focus.matches(TAKES_KEYS);
      if (!free || document.querySelector("dialog[open], [role='menu']")) return;
      event.preventDefault();
      rollFromStudio();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [rollButton]);
}

function Starters() {
  const { t } = useI18n();
  return (
    <div className="slots-starters" data-testid="slots-starters">
      <button
        type="button"
        className="slots-chip"
        data-testid="meal-builder"
        onClick={startMealBuilder}
      >
        {t("empty.mealBuilder")}
      </button>
      <button type="button" className="slots-chip" onClick={startStoryPrompts}>
        {t("empty.storyPrompts")}
      </button>
      <button
        type="button"
        className="slots-chip"
        onClick={() => document.getElementById("entries-text")?.focus()}
      >
        {t("empty.pasteList")}
      </button>
      <button type="button" className="slots-chip" onClick={() => navigate("/templates")}>
        {t("menu.templates")}
      </button>
    </div>
  );
}

function ReelTabs({ reels, activeId }: { reels: readonly Wheel[]; activeId: string }) {
  const { t, tp } = useI18n();
  const { selectWheel, createWheel } = useWheelLibrary.getState();
  const isSpinning = useWheelLibrary((s) => s.isSpinning);
  return (
    <div className="slots-tabs" role="tablist" aria-label={t("builder.reels")}>
      {reels.map((wheel) => (
        <button
          key={wheel.id}
          type="button"
          role="tab"
          aria-selected={wheel.id === activeId}
          className="slots-tab"
          disabled={isSpinning}
          onClick={() => selectWheel(wheel.id)}
        >
          <span className="slots-tab__title">
            {slotTitle(wheel.title, t("studio.newSlot"), t("studio.newWheel"))}
          </span>
          <span className="slots-tab__count">
            {tp("studio.entriesCount", wheel.entries.length, { count: wheel.entries.length })}
          </span>
        </button>
      ))}
      {reels.length < MAX_REELS && (
        <button
          type="button"
          className="slots-tab slots-tab--add"
          data-testid="add-reel"
          disabled={isSpinning}
          onClick={() => createWheel(t("studio.newSlot"), [])}
        >
          <Plus aria-hidden="true" size={16} />
          {t("builder.addReel")}
        </button>
      )}
    </div>
  );
}

/** The Slots tool: the reel set, Roll, the result with its receipts, and the reel's panels. */
export function SlotsStudio({ shareButton }: { readonly shareButton?: ReactNode } = {}) {
  const { t } = useI18n();
  const wheels = useWheelLibrary((s) => s.wheels);
  const activeWheelId = useWheelLibrary((s) => s.activeWheelId);
  const multiView = useWheelLibrary((s) => s.multiView);
  const isSpinning = useWheelLibrary((s) => s.isSpinning);
  const { toggleMultiView, selectWheel, setSpinMode } = useWheelLibrary.getState();
  const rolling = useSlotsRoll((s) => s.rolling);
  const shownResult = useSlotsRoll((s) => s.shownResult);
  const rollButton = useRef<HTMLButtonElement>(null);
  const viewport = useViewport();
  useRollKeys(rollButton);

  useEffect(() => {
    setSpinMode("slots");
    useSlotsRoll.setState({ mounted: true });
    // Leaving Slots (or the reels going away) ends a roll without a result.
    return () => {
      abandonRoll();
      useSlotsRoll.setState({ mounted: false, shownResult: null });
      useWheelLibrary.getState().setSpinMode("wheel");
    };
  }, [setSpinMode]);

  const reels = useMemo(
    () => reelSet({ wheels, activeWheelId, multiView }),
    [wheels, activeWheelId, multiView],
  );
  const active = activeWheel({ ...useWheelLibrary.getState(), wheels, activeWheelId });
  const rollable = canRoll(reels);
  const emptySet = reels.every((w) => !isRollable(w));
  const phone = isPhone(viewport);
  const columns = reelColumns(reels.length, multiView);
  const gridRows = Math.ceil(reels.length / columns);
  const cardWidth = (Math.min(viewport.width, 1400) - (phone ? 40 : 460)) / columns;

  const rowHeightOf = (wheel: Wheel): number => {
    const empty = !isRollable(wheel);
    if (multiView) return multiRowHeight((viewport.height - 300) / gridRows - 70);
    if (phone) {
      const landscape = viewport.width > viewport.height;
      return phoneRowHeight(viewport.height * (landscape ? 0.55 : 0.42), empty, landscape);
    }
    const base = wheel.settings.slotRowHeight;
    const overflow = base * 5 - (viewport.height - 300);
    return singleRowHeight(base, overflow, empty);
  };
  const compact = isCompactReel(phone, multiView, reels.length, cardWidth);
  const titleOf = (entry: HistoryEntry) =>
    slotTitle(entry.wheelTitle, t("studio.newSlot"), t("studio.newWheel"));
  const closeResult = () => useSlotsRoll.setState({ shownResult: null });
  const rollAgain = () => {
    closeResult();
    rollFromStudio();
  };

  return (
    <section className="slots-studio" aria-label={t("menu.slots")} data-rolling={rolling}>
      <header className="slots-studio__header">
        <h1 className="slots-studio__title">
          <Dices aria-hidden="true" size={26} />
          {t("menu.slots")}
        </h1>
        <div className="slots-studio__tools">
          {!multiView && (
            <label className="slots-picker">
              <span className="visually-hidden">{t("studio.chooseWheel")}</span>
              <select
                value={activeWheelId}
                disabled={isSpinning}
                onChange={(e) => selectWheel(e.target.value)}
              >
                {wheels.map((w) => (
                  <option key={w.id} value={w.id}>
                    {slotTitle(w.title, t("studio.newSlot"), t("studio.newWheel"))}
                  </option>
                ))}
              </select>
            </label>
          )}
          <button
            type="button"
            className="slots-button"
            aria-pressed={multiView}
            data-testid="slots-multi-view"
            disabled={isSpinning}
            onClick={toggleMultiView}
          >
            {t("studio.multiView")}
          </button>
          {shareButton}
          <PresentationButton />
        </div>
      </header>
      <div className="slots-studio__body">
        <div className="slots-stage">
          <div
            className="slots-grid"
            style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}
          >
            {reels.map((wheel) => (
              <article
                key={wheel.id}
                className={`slots-reel-card${wheel.id === activeWheelId ? " slots-reel-card--active" : ""}`}
              >
                <header className="slots-reel-card__header">
                  <h2>{slotTitle(wheel.title, t("studio.newSlot"), t("studio.newWheel"))}</h2>
                </header>
                <Reel wheel={wheel} rowHeight={rowHeightOf(wheel)} compact={compact} />
              </article>
            ))}
          </div>
          <div className="slots-controls">
            <button
              ref={rollButton}
              type="button"
              className="slots-roll"
              data-testid="roll-button"
              // Busy, not disabled: a disabled button drops keyboard focus to the page's top.
              disabled={!rollable}
              aria-disabled={rolling || isSpinning || undefined}
              aria-describedby={rollable ? undefined : "roll-hint"}
              onClick={rollFromStudio}
            >
              {t("result.roll")}
            </button>
            {!rollable && (
              <p id="roll-hint" className="slots-hint" data-testid="roll-hint">
                {t("slots.needsEntries")}
              </p>
            )}
          </div>
          {emptySet && <Starters />}
          {shownResult && !rolling && shownResult.length === 1 && (
            <ResultView
              variant="stage"
              entries={shownResult}
              onClose={closeResult}
              onSpinAgain={rollAgain}
            />
          )}
          {shownResult && !rolling && shownResult.length > 1 && (
            <RollResult
              entries={shownResult}
              titleOf={titleOf}
              onRollAgain={rollAgain}
              onClose={closeResult}
            />
          )}
        </div>
        <aside className="slots-side">
          {multiView && <ReelTabs reels={reels} activeId={activeWheelId} />}
          {active && <EntriesEditor wheel={active} />}
          {active && <SlotSettings wheel={active} showRowHeight={!multiView} />}
          {active && <HistoryPanel wheel={active} />}
        </aside>
      </div>
      <ShareCardHost />
    </section>
  );
}
