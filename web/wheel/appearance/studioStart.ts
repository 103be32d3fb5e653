import { createWheelLibraryStorage, startStudioStorage } from "../../library";
import {
  followOtherWindows,
  setWheelLibraryPersistence,
  type PersistedWheelLibrary,
} from "../store";
import { appearanceStoreApi } from "./appearanceStore";
import { watchLegacyBackgrounds } from "./legacyBackgrounds";
import { normalizeSavedPalette } from "./palettes";
import { installStudioEffects } from "./studioEffects";

let started = false;
let reload: (() => void) | undefined;

/** Saved palettes read under their current names, with six normalised colours. */
function withCurrentPalettes(stored: unknown): unknown {
  if (!stored || typeof stored !== "object") return stored;
  const palettes = (stored as { palettes?: unknown }).palettes;
  if (!Array.isArray(palettes)) return stored;
  return { ...stored, palettes: palettes.map((p) => normalizeSavedPalette(p)).filter(Boolean) };
}

/**
 * Starts the studio's life on this device, once per page: storage is tidied, the wheel library
 * and appearance read their keys and are saved from then on, the spin gets its sounds and
 * confetti, and images older releases kept inline move into the media store.
 */
export function startStudio(): void {
  if (started) return;
  started = true;
  const storage = startStudioStorage();
  const library = createWheelLibraryStorage(storage.wheelLibrary);
  const persistence = {
    load: () => withCurrentPalettes(library.load()),
    save: (state: PersistedWheelLibrary) => library.save(state),
  };
  setWheelLibraryPersistence(persistence);
  reload = () => setWheelLibraryPersistence(persistence);
  followOtherWindows(() => library.deferred.hasUnsaved());
  appearanceStoreApi();
  installStudioEffects();
  watchLegacyBackgrounds();
}

/**
 * Reads the wheel library again from the device, for a window that follows another one's
 * edits (the stream overlay). Nothing is written back by the reading itself.
 */
export function reloadWheelLibrary(): void {
  reload?.();
}
