import { isQuotaExceededError } from "./quotaErrors";
import { browserLocalStorage, type StorageLike } from "./storageTypes";

const PROBE_KEY = "__turnaki_probe__";

/** Guarded access to local storage for the small keys; never raises. */
export interface SafeStorage {
  /** Whether writes can be expected to succeed; probed once and kept for the session. */
  isWritable(): boolean;
  read(key: string): string | null;
  write(key: string, text: string): boolean;
  remove(key: string): void;
  /** The storage itself, or null when there is none. */
  backing(): StorageLike | null;
}

type Probe = { storage: StorageLike | null; writable: boolean };

export function createSafeStorage(obtain: () => StorageLike | null): SafeStorage {
  let probe: Probe | undefined;

  function probed(): Probe {
    if (probe) return probe;
    let storage: StorageLike | null;
    try {
      storage = obtain();
    } catch {
      storage = null;
    }
    if (!storage) return (probe = { storage: null, writable: false });
    try {
      storage.setItem(PROBE_KEY, PROBE_KEY);
      storage.removeItem(PROBE_KEY);
      probe = { storage, writable: true };
    } catch (error) {
      // A full storage can still be read; anything else means we have none.
      probe = isQuotaExceededError(error)
        ? { storage, writable: false }
        : { storage: null, writable: false };
    }
    return probe;
  }

  return {
    isWritable: () => probed().writable,
    backing: () => probed().storage,
    read(key) {
      const { storage } = probed();
      if (!storage) return null;
      try {
        return storage.getItem(key);
      } catch {
        return null;
      }
    },
    write(key, text) {
      const { storage } = probed();
      if (!storage) return false;
      try {
        storage.setItem(key, text);
        return true;
      } catch {
        return false;
      }
    },
    remove(key) {
      const { storage } = probed();
      if (!storage) return;
      try {
        storage.removeItem(key);
      } catch {
        // Nothing useful to do: the key simply stays.
      }
    },
  };
}

/** The page's own guarded local storage. */
export const safeStorage: SafeStorage = createSafeStorage(browserLocalStorage);
