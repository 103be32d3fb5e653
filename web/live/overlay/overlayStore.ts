import { create } from "zustand";
import { readOverlayState, updateOverlayState, type OverlayCommand } from "../../library";
import {
  activeWheel,
  animateSpin,
  appearanceStoreApi,
  eligibleCount,
  recordResults,
  reloadWheelLibrary,
  resultsOf,
  selectSpin,
  studioEffects,
  useWheelLibrary,
  type Wheel,
  type WinnerRef,
} from "../../wheel";

export interface OverlayViewState {
  readonly hidden: boolean;
  readonly transparent: boolean;
  /** The winner on screen, or null. */
  readonly winnerText: string | null;
  readonly spinning: boolean;
}

export interface OverlayOperations {
  /** Takes the stored overlay state, as a freshly opened overlay shows it. */
  restore(): void;
  /** Spins the shown wheel; ignored while spinning or without two eligible entries. */
  spin(): Promise<void>;
  /** Applies a command from the control panel; each is safe to apply twice. */
  apply(command: OverlayCommand): void;
  /** Another window wrote the wheel library: follow it, after the running spin if any. */
  libraryChanged(): void;
}

let reloadWaiting = false;
/** Counts resets, so a spin that ends without a result does not bring back a cleared winner. */
let resets = 0;
/** Spin commands already acted on, by their sending time; each comes by two paths. */
const spinsSeen = new Set<number>();

/** Follows another window's write that arrived during a spin. */
function catchUp(): void {
  if (!reloadWaiting) return;
  reloadWaiting = false;
  reloadWheelLibrary();
}

/** The wheel the overlay shows: the active one, else the first. */
export function overlayWheel(): Wheel | undefined {
  const store = useWheelLibrary.getState();
  return activeWheel(store) ?? store.wheels[0];
}

export const useOverlay = create<OverlayViewState & OverlayOperations>()((set, get) => ({
  hidden: false,
  transparent: false,
  winnerText: null,
  spinning: false,

  restore() {
    const stored = readOverlayState();
    // The stored state is written at once; the appearance key only after a short delay, so
    // a state that has seen a command knows the newest choice.
    const transparent =
      stored.lastCommandAt > 0
        ? stored.transparent
        : appearanceStoreApi().getState().streamTransparent;
    set({ hidden: stored.hidden, winnerText: stored.winnerText, transparent });
  },

  async spin() {
    if (get().spinning) return;
    const wheel = overlayWheel();
    if (!wheel || eligibleCount(wheel) < 2) return;
    const selection = selectSpin(wheel);
    const target = selection.animationWinner;
    if (selection.status !== "ready" || !target) return;
    const shownBefore = get().winnerText;
    const resetsBefore = resets;
    set({ spinning: true, winnerText: null });
    const effects = studioEffects();
    effects.stopWinSounds();
    effects.spinStart(wheel);
    effects.launch(wheel);
    let winnerText: string | null = null;
    try {
      const landed = await animateSpin(wheel, target as WinnerRef);
      if (landed !== target.text) return;
      // Edits another window saved during the spin come in first, so the result is recorded
      // on top of them rather than our older copy being written over them.
      catchUp();
      const entries = recordResults(resultsOf(wheel, selection));
      if (entries.length === 0) return;
      winnerText = entries.map((e) => e.winnerText).join(", ");
      updateOverlayState({ winnerText });
      effects.win(overlayWheel() ?? wheel, entries.length);
      if (!effects.reducedMotion()) {
        effects.confetti({
          particleCount: 80,
          spread: 60,
          originY: 0.55,
          colors: wheel.settings.colorPalette,
        });
      }
    } finally {
      // A spin without a result leaves what was shown before it.
      const previous = resets === resetsBefore ? shownBefore : null;
      set({ spinning: false, winnerText: winnerText ?? previous });
      effects.spinStop();
      catchUp();
    }
  },

  apply(command) {
    switch (command.type) {
      case "spin":
        if (command.at !== undefined) {
          if (spinsSeen.has(command.at)) return;
          spinsSeen.add(command.at);
          // Only the latest few matter: a copy follows its original within moments.
          if (spinsSeen.size > 32) spinsSeen.delete(spinsSeen.values().next().value as number);
        }
        void get().spin();
        return;
      case "show":
        set({ hidden: false });
        updateOverlayState({ hidden: false });
        return;
      case "hide":
        set({ hidden: true });
        updateOverlayState({ hidden: true });
        return;
      case "reset":
        resets++;
        set({ winnerText: null });
        updateOverlayState({ winnerText: null });
        return;
      case "set-transparent": {
        const transparent = command.value === true;
        set({ transparent });
        updateOverlayState({ transparent });
        return;
      }
    }
  },

  libraryChanged() {
    if (get().spinning) reloadWaiting = true;
    else reloadWheelLibrary();
  },
}));
