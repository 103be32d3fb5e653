import { createDeferredStorage, type DeferredStorage } from "./deferredStorage";
import { createOverflow, pageOverflow } from "./overflow";
import { reclaimDeviceStorage } from "./reclaimDevice";
import { removeLegacyKeys } from "./reclaim";
import { STORAGE_KEYS } from "./storageKeys";
import { emitStorageError, onStorageRecovered } from "./storageEvents";
import { registerStorageToasts } from "./storageToasts";
import { browserLocalStorage, type StorageLike } from "./storageTypes";

export interface StudioStorage {
  readonly backing: StorageLike | null;
  /** The deferred writer of the wheel library (350 ms). */
  readonly wheelLibrary: DeferredStorage;
  /** The deferred writer of appearance (450 ms). */
  readonly appearance: DeferredStorage;
  /** Frees room on the device; pending writes count as in use. */
  reclaim(): Promise<void>;
}

let writers: StudioStorage | undefined;
let started = false;

/** The page's deferred writers of the two large keys, made on first use (no other effect). */
export function studioWriters(backing: StorageLike | null = browserLocalStorage()): StudioStorage {
  if (writers) return writers;
  // What does not fit in local storage goes to IndexedDB rather than being lost.
  // One overflow per storage: it keeps the list of moved keys.
  const overflow = !backing
    ? undefined
    : backing === browserLocalStorage()
      ? pageOverflow()
      : createOverflow(backing);
  const wheelLibrary = createDeferredStorage({
    backing,
    debounceMs: 350,
    ...(overflow ? { overflow } : {}),
  });
  const appearance = createDeferredStorage({
    backing,
    debounceMs: 450,
    ...(overflow ? { overflow } : {}),
  });
  const read = (key: string) =>
    key === STORAGE_KEYS.appearance ? appearance.getItem(key) : wheelLibrary.getItem(key);
  writers = {
    backing,
    wheelLibrary,
    appearance,
    reclaim: () => reclaimDeviceStorage(backing, read),
  };
  return writers;
}

/**
 * Writes what the studio's deferred writers still hold, for a page that reads the stored keys
 * itself (the home page, opened moments after an edit). Nothing to do before the studio started.
 */
export function flushStudioWrites(): void {
  writers?.wheelLibrary.flush();
  writers?.appearance.flush();
}

/**
 * Prepares the device's storage as the studio starts: legacy keys go, room is reclaimed, failed
 * saves become toasts, and the first save that only fitted slimmed reclaims once more. Runs
 * once per page; later calls return the same writers.
 */
export function startStudioStorage(): StudioStorage {
  const studio = studioWriters();
  if (started) return studio;
  started = true;
  const { backing, reclaim } = studio;
  if (backing) {
    try {
      removeLegacyKeys(backing);
    } catch {
      // Reading or removing may fail in a locked-down browser; the keys are harmless.
    }
  }
  void reclaim();
  const stopRecovered = onStorageRecovered(() => {
    stopRecovered();
    void reclaim();
  });
  registerStorageToasts();
  if (!backing) {
    // Without storage every save would vanish silently; say so once, as a failed save would.
    const error = new Error("Local storage is not available");
    error.name = "SecurityError";
    emitStorageError({ key: STORAGE_KEYS.wheelLibrary, operation: "set", error });
  }
  return studio;
}
