import { createDeferredStorage, type DeferredStorage } from "./deferredStorage";
import { trimHistory } from "./reclaim";
import { STORAGE_KEYS } from "./storageKeys";
import { browserLocalStorage } from "./storageTypes";

export const WHEEL_LIBRARY_VERSION = 12;
export const STORED_HISTORY = 20;
export const STORED_HISTORY_WITH_INPUTS = 5;

/** The persisted part of the wheel library, as far as storing it needs to know. */
export interface StoredWheelLibrary {
  readonly wheels: ReadonlyArray<object>;
  readonly palettes: ReadonlyArray<object>;
  readonly activeWheelId: string;
  readonly rightPanelOpen: boolean;
  readonly multiView: boolean;
  readonly spinMode: string;
}

// Wheels are immutable records (a change makes a new one), so each wheel's stored text can be
// kept by identity: a write re-serialises only the wheels that changed since the last one.
const wheelTexts = new WeakMap<object, string>();

function storedWheelText(wheel: object): string {
  let text = wheelTexts.get(wheel);
  if (text === undefined) {
    const history = (wheel as { history?: unknown }).history;
    text = JSON.stringify(
      Array.isArray(history)
        ? { ...wheel, history: trimHistory(history, STORED_HISTORY, STORED_HISTORY_WITH_INPUTS) }
        : wheel,
    );
    wheelTexts.set(wheel, text);
  }
  return text;
}

/** The envelope text of `turnaki:v12`, each wheel's history trimmed to what is kept. */
export function wheelLibraryText(state: StoredWheelLibrary): string {
  const rest = JSON.stringify({
    palettes: state.palettes,
    activeWheelId: state.activeWheelId,
    rightPanelOpen: state.rightPanelOpen,
    multiView: state.multiView,
    spinMode: state.spinMode,
  });
  const wheels = state.wheels.map(storedWheelText).join(",");
  return `{"state":{"wheels":[${wheels}],${rest.slice(1)},"version":${WHEEL_LIBRARY_VERSION}}`;
}

/** The stored state of an envelope text, or undefined (defaults) when it is not a version 12. */
export function readWheelLibraryText(text: string | null): unknown {
  if (!text) return undefined;
  try {
    const envelope: unknown = JSON.parse(text);
    if (!envelope || typeof envelope !== "object") return undefined;
    const { version, state } = envelope as { version?: unknown; state?: unknown };
    return version === WHEEL_LIBRARY_VERSION && state && typeof state === "object"
      ? state
      : undefined;
  } catch {
    return undefined;
  }
}

export interface WheelLibraryStorage {
  load(): unknown;
  save(state: StoredWheelLibrary): void;
  readonly deferred: DeferredStorage;
}

/** The wheel library on `turnaki:v12`: read once, written 350 ms after the last change. */
export function createWheelLibraryStorage(
  deferred: DeferredStorage = createDeferredStorage({ backing: browserLocalStorage() }),
): WheelLibraryStorage {
  return {
    deferred,
    load: () => readWheelLibraryText(deferred.getItem(STORAGE_KEYS.wheelLibrary)),
    // The envelope of a large library is built when the write runs, not on every change.
    save: (state) => deferred.setItem(STORAGE_KEYS.wheelLibrary, () => wheelLibraryText(state)),
  };
}
