import { createDeferredStorage, type DeferredStorage, type SlicedText } from "./deferredStorage";
import {
  hasInlineMedia,
  slimStoredJson,
  SLIM_HISTORY,
  SLIM_HISTORY_WITH_INPUTS,
  trimHistory,
} from "./reclaim";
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

function storedWheel(wheel: object): object {
  const history = (wheel as { history?: unknown }).history;
  return Array.isArray(history)
    ? { ...wheel, history: trimHistory(history, STORED_HISTORY, STORED_HISTORY_WITH_INPUTS) }
    : wheel;
}

/** Entries serialised in one slice of a large wheel's text. */
export const ENTRIES_PER_SLICE = 2500;
// Stands in for a large wheel's entries while the rest of its record is serialised. A key
// followed by a quote cannot occur inside a JSON string, so the one match is the wheel's own key.
const ENTRIES_MARK = "\u0000turnaki-entries\u0000";
const MARKED_ENTRIES = `"entries":${JSON.stringify(ENTRIES_MARK)}`;

/**
 * One wheel's stored text; a wheel with many entries is serialised a few thousand entries per
 * step. The text is the same a single serialisation gives.
 */
function* storedWheelSteps(wheel: object): Generator<void, string, void> {
  let text = wheelTexts.get(wheel);
  if (text !== undefined) return text;
  const entries = (wheel as { entries?: unknown }).entries;
  if (!Array.isArray(entries) || entries.length <= ENTRIES_PER_SLICE) {
    text = JSON.stringify(storedWheel(wheel));
  } else {
    const parts: string[] = [];
    for (let i = 0; i < entries.length; i += ENTRIES_PER_SLICE) {
      parts.push(JSON.stringify(entries.slice(i, i + ENTRIES_PER_SLICE)).slice(1, -1));
      yield;
    }
    const shell = JSON.stringify({ ...storedWheel(wheel), entries: ENTRIES_MARK });
    const at = shell.indexOf(MARKED_ENTRIES);
    yield;
    // Joined as one flat text in a step of its own: the write then copies it as it stands.
    const pieces = [shell.slice(0, at) + '"entries":['];
    parts.forEach((part, i) => pieces.push(i === 0 ? part : "," + part));
    pieces.push("]" + shell.slice(at + MARKED_ENTRIES.length));
    text = pieces.join("");
  }
  wheelTexts.set(wheel, text);
  return text;
}

function storedWheelText(wheel: object): string {
  const steps = storedWheelSteps(wheel);
  let step = steps.next();
  while (!step.done) step = steps.next();
  return step.value;
}

function envelope(state: StoredWheelLibrary, wheels: readonly string[]): string {
  const rest = JSON.stringify({
    palettes: state.palettes,
    activeWheelId: state.activeWheelId,
    rightPanelOpen: state.rightPanelOpen,
    multiView: state.multiView,
    spinMode: state.spinMode,
  });
  // One flat text (a join, not a chain of concatenations), so no write has to flatten it.
  const pieces = ['{"state":{"wheels":['];
  wheels.forEach((wheel, i) => pieces.push(i === 0 ? wheel : "," + wheel));
  pieces.push(`],${rest.slice(1)},"version":${WHEEL_LIBRARY_VERSION}}`);
  return pieces.join("");
}

/** The envelope text of `turnaki:v12`, each wheel's history trimmed to what is kept. */
export function wheelLibraryText(state: StoredWheelLibrary): string {
  return envelope(state, state.wheels.map(storedWheelText));
}

/** The same text as `wheelLibraryText`, built a wheel (or a slice of a large wheel) per step. */
export function* wheelLibraryTextSteps(state: StoredWheelLibrary): Generator<void, string, void> {
  const wheels: string[] = [];
  for (const wheel of state.wheels) {
    wheels.push(yield* storedWheelSteps(wheel));
    yield;
  }
  return envelope(state, wheels);
}

/** Whether slimming would cut a wheel's stored history. */
function historySlims(wheel: object): boolean {
  const history = (wheel as { history?: unknown }).history;
  if (!Array.isArray(history)) return false;
  if (history.length > SLIM_HISTORY) return true;
  return history
    .slice(SLIM_HISTORY_WITH_INPUTS, STORED_HISTORY_WITH_INPUTS)
    .some((h) => h !== null && typeof h === "object" && "recordInputs" in h);
}

/**
 * The library's slim form: the text itself when it holds no inline media and no history to cut,
 * which spares parsing and serialising a large library again only to try the same text.
 */
export function slimWheelLibraryText(state: StoredWheelLibrary, text: string): string {
  if (!hasInlineMedia(text) && !state.wheels.some(historySlims)) return text;
  return slimStoredJson(text);
}

/** The library write: built in slices, slimmed only where slimming changes something. */
export function wheelLibraryWrite(state: StoredWheelLibrary): SlicedText {
  return {
    build: () => wheelLibraryTextSteps(state),
    slim: (text) => slimWheelLibraryText(state, text),
  };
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
    // The envelope of a large library is built when the write runs, not on every change, and a
    // few thousand entries at a time.
    save: (state) => deferred.setItem(STORAGE_KEYS.wheelLibrary, wheelLibraryWrite(state)),
  };
}
