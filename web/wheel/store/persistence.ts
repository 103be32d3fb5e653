import { normalizeWheelLibrary, type PersistedWheelLibrary } from "./library";
import { useWheelLibrary } from "./wheelLibraryStore";

/**
 * Where the wheel library lives between sessions. The store calls `load` once when a
 * persistence is installed and `save` after every committed change of a persisted field
 * (wheels, palettes, activeWheelId, rightPanelOpen, multiView, spinMode), with the whole
 * persisted state. `save` is called synchronously from the store operation: deferring,
 * coalescing and trimming the stored history belong to the implementation. `load` may return
 * anything; it is read leniently with `normalizeWheelLibrary`, and `undefined` keeps the
 * current (default) library.
 */
export interface WheelLibraryPersistence {
  load(): unknown;
  save(state: PersistedWheelLibrary): void;
}

/** Keeps nothing: the library lives in memory until a real persistence is installed. */
export const inMemoryPersistence: WheelLibraryPersistence = {
  load: () => undefined,
  save: () => undefined,
};

let persistence: WheelLibraryPersistence = inMemoryPersistence;

export function persistedPart(state: PersistedWheelLibrary): PersistedWheelLibrary {
  return {
    wheels: state.wheels,
    palettes: state.palettes,
    activeWheelId: state.activeWheelId,
    rightPanelOpen: state.rightPanelOpen,
    multiView: state.multiView,
    spinMode: state.spinMode,
  };
}

const PERSISTED_KEYS = [
  "wheels",
  "palettes",
  "activeWheelId",
  "rightPanelOpen",
  "multiView",
  "spinMode",
] as const;

useWheelLibrary.subscribe((state, previous) => {
  if (PERSISTED_KEYS.some((key) => state[key] !== previous[key])) {
    persistence.save(persistedPart(state));
  }
});

/**
 * Installs the library's persistence: loads the stored library into the store (when there is
 * one) and from then on saves every committed change through it.
 */
export function setWheelLibraryPersistence(next: WheelLibraryPersistence): void {
  persistence = inMemoryPersistence; // loading must not write the library straight back
  const stored = next.load();
  if (stored !== undefined) useWheelLibrary.setState(normalizeWheelLibrary(stored));
  persistence = next;
}

/**
 * Takes the library another window of this browser saved, keeping this window's own view of
 * it: its active wheel while that wheel still exists, the panel, multi view and mode. Nothing
 * is written back, so two windows never bounce a save between them.
 */
export function adoptStoredWheelLibrary(): void {
  const installed = persistence;
  persistence = inMemoryPersistence;
  try {
    const stored = installed.load();
    if (stored === undefined) return;
    const next = normalizeWheelLibrary(stored);
    const current = useWheelLibrary.getState();
    const keepActive = next.wheels.some((wheel) => wheel.id === current.activeWheelId);
    useWheelLibrary.setState({
      ...next,
      activeWheelId: keepActive ? current.activeWheelId : next.activeWheelId,
      rightPanelOpen: current.rightPanelOpen,
      multiView: current.multiView,
      spinMode: current.spinMode,
    });
  } finally {
    persistence = installed;
  }
}
