import { isQuotaExceededError } from "./quotaErrors";
import { LEGACY_STORAGE_KEYS, STORAGE_KEYS } from "./storageKeys";
import type { StorageLike } from "./storageTypes";

const USAGE_QUEUE_SLIM_CHARS = 400;
const USAGE_QUEUE_KEEP = 40;

/** Removes every legacy key that is present; returns whether any was. */
export function removeLegacyKeys(storage: StorageLike): boolean {
  let freed = false;
  for (const key of LEGACY_STORAGE_KEYS) {
    if (storage.getItem(key) !== null) {
      storage.removeItem(key);
      freed = true;
    }
  }
  return freed;
}

/** Frees what local storage can spare without touching documents; true when something went. */
export function reclaimLocalStorage(storage: StorageLike | null): boolean {
  if (!storage) return false;
  let freed = false;
  try {
    freed = removeLegacyKeys(storage);
    const queue = storage.getItem(STORAGE_KEYS.usageQueue);
    if (queue !== null && queue.length > USAGE_QUEUE_SLIM_CHARS) {
      let parsed: unknown;
      try {
        parsed = JSON.parse(queue);
      } catch {
        storage.removeItem(STORAGE_KEYS.usageQueue);
        return true;
      }
      if (Array.isArray(parsed) && parsed.length > USAGE_QUEUE_KEEP) {
        storage.setItem(STORAGE_KEYS.usageQueue, JSON.stringify(parsed.slice(-USAGE_QUEUE_KEEP)));
        freed = true;
      }
    }
  } catch {
    // Stop at the first failure; report what was already freed.
  }
  return freed;
}

// data:image/png;base64,... up to the end of the JSON string or CSS url(...).
const INLINE_MEDIA = /data:(?:image|audio|video)\/[A-Za-z0-9.+-]+[^"\\)\s]*/g;
export const SLIM_HISTORY = 12;
export const SLIM_HISTORY_WITH_INPUTS = 3;

/** Whether a stored text carries an inline media data URL that slimming would drop. */
export function hasInlineMedia(text: string): boolean {
  // A plain search first: a large library without media is passed over in a few milliseconds.
  return text.includes("data:") && new RegExp(INLINE_MEDIA.source).test(text);
}

/** A smaller form of a stored library text: inline media dropped, history cut further. */
export function slimStoredJson(text: string): string {
  const stripped = text.replace(INLINE_MEDIA, "");
  let parsed: unknown;
  try {
    parsed = JSON.parse(stripped);
  } catch {
    return stripped;
  }
  const state = (parsed as { state?: unknown } | null)?.state as { wheels?: unknown } | undefined;
  if (!state || typeof state !== "object" || !Array.isArray(state.wheels)) return stripped;
  state.wheels = state.wheels.map((wheel: unknown) => {
    if (!wheel || typeof wheel !== "object") return wheel;
    const history = (wheel as { history?: unknown }).history;
    if (!Array.isArray(history)) return wheel;
    return { ...wheel, history: trimHistory(history, SLIM_HISTORY, SLIM_HISTORY_WITH_INPUTS) };
  });
  return JSON.stringify(parsed);
}

/** The `keep` newest records (newest first); only the `withInputs` newest keep `recordInputs`. */
export function trimHistory<T>(history: readonly T[], keep: number, withInputs: number): T[] {
  return history.slice(0, keep).map((item, index) => {
    if (index < withInputs || !item || typeof item !== "object" || !("recordInputs" in item)) {
      return item;
    }
    const { recordInputs: _dropped, ...rest } = item as T & { recordInputs?: unknown };
    return rest as T;
  });
}

export type QuotaSafeWriteResult = "ok" | "slimmed";

/**
 * Stores `text` under `key`, making room step by step when storage is full. A write that cannot
 * be completed puts the previous copy back and raises, so the key is never left worse than before.
 */
export function quotaSafeWrite(
  storage: StorageLike,
  key: string,
  text: string,
  slim: (text: string) => string = slimStoredJson,
): QuotaSafeWriteResult {
  try {
    storage.setItem(key, text);
    return "ok";
  } catch (error) {
    if (!isQuotaExceededError(error)) throw error;
  }
  let previous: string | null;
  try {
    previous = storage.getItem(key);
  } catch {
    previous = null;
  }
  let lastError: unknown;
  const attempt = (value: string): boolean => {
    try {
      storage.removeItem(key);
      storage.setItem(key, value);
      return true;
    } catch (error) {
      lastError = error;
      return false;
    }
  };
  if (attempt(text)) return "ok";
  // When reclaiming frees nothing, storing the same text again would fail as it just did (for a
  // library of many megabytes each try costs the page a copy of it).
  if (reclaimLocalStorage(storage) && attempt(text)) return "ok";
  // A slim form equal to the text has already failed above: trying it again cannot succeed.
  const slimmed = slim(text);
  if (slimmed !== text && attempt(slimmed)) return "slimmed";
  if (previous !== null) {
    try {
      storage.setItem(key, previous);
    } catch {
      // The previous copy could not go back either; nothing more can be done here.
    }
  }
  throw lastError;
}
