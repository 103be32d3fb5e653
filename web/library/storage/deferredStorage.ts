import { quotaSafeWrite } from "./reclaim";
import {
  emitStorageError,
  emitStorageRecovered,
  type StorageErrorReport,
  type StorageRecoveredReport,
} from "./storageEvents";
import type { StorageLike } from "./storageTypes";

type Text = string | (() => string);
type Pending = { readonly op: "set"; readonly text: Text } | { readonly op: "remove" };

const textOf = (text: Text) => (typeof text === "function" ? text() : text);

export interface DeferredStorageOptions {
  /** Local storage; without it every call is accepted and nothing is stored. */
  backing?: StorageLike | null;
  debounceMs?: number;
  /** How a flush is run once the debounce has passed. */
  schedule?: (flush: () => void) => void;
  /** Arranges an immediate flush when the page is hidden or left; false binds nothing. */
  bindLifecycle?: ((flushNow: () => void) => void) | false;
  onError?: (report: StorageErrorReport) => void;
  onRecovered?: (report: StorageRecoveredReport) => void;
}

export interface DeferredStorage {
  getItem(key: string): string | null;
  /**
   * Queues a write. A function is called only when the write runs (or the key is read), so a
   * burst of changes to a large key builds its text once.
   */
  setItem(key: string, text: string | (() => string)): void;
  removeItem(key: string): void;
  /** Runs every queued operation now. */
  flush(): void;
  /** Whether anything waits to be written. */
  hasPending(): boolean;
}

/** Idle time with a one-second limit where the platform has it, else the next tick. */
export function idleSchedule(flush: () => void): void {
  const idle = (globalThis as { requestIdleCallback?: typeof requestIdleCallback })
    .requestIdleCallback;
  if (typeof idle === "function") idle(() => flush(), { timeout: 1000 });
  else setTimeout(flush, 0);
}

/** Flushes when the document is hidden and when the page is being unloaded. */
export function pageLifecycle(flushNow: () => void): void {
  if (typeof document === "undefined" || typeof window === "undefined") return;
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") flushNow();
  });
  window.addEventListener("pagehide", flushNow);
  window.addEventListener("beforeunload", flushNow);
}

/** A writer that batches large keys: debounced, then run in idle time, at once on hide or leave. */
export function createDeferredStorage(options: DeferredStorageOptions = {}): DeferredStorage {
  const backing = options.backing ?? null;
  const debounceMs = options.debounceMs ?? 350;
  const schedule = options.schedule ?? idleSchedule;
  const bindLifecycle = options.bindLifecycle ?? pageLifecycle;
  const queue = new Map<string, Pending>();
  let timer: ReturnType<typeof setTimeout> | undefined;
  let flushScheduled = false;
  let lifecycleBound = false;

  function flush(): void {
    flushScheduled = false;
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    if (!backing) {
      queue.clear();
      return;
    }
    // Map order is first-queued order; a later operation on a key keeps the key's place.
    const work = [...queue];
    queue.clear();
    for (const [key, pending] of work) {
      try {
        if (pending.op === "remove") backing.removeItem(key);
        else if (quotaSafeWrite(backing, key, textOf(pending.text)) === "slimmed") {
          const report = { key, reason: "slimmed" } as const;
          options.onRecovered?.(report);
          emitStorageRecovered(report);
        }
      } catch (error) {
        const report = {
          key,
          operation: pending.op === "remove" ? "remove" : "set",
          error,
        } as const;
        options.onError?.(report);
        emitStorageError(report);
      }
    }
  }

  function enqueue(key: string, pending: Pending): void {
    if (!backing) return;
    queue.set(key, pending);
    if (!lifecycleBound && bindLifecycle) {
      lifecycleBound = true;
      bindLifecycle(flush);
    }
    if (timer !== undefined) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = undefined;
      if (flushScheduled) return;
      flushScheduled = true;
      schedule(flush);
    }, debounceMs);
  }

  return {
    getItem(key) {
      const pending = queue.get(key);
      if (pending) {
        if (pending.op === "remove") return null;
        // Built once: the text replaces the function in the queue.
        const text = textOf(pending.text);
        queue.set(key, { op: "set", text });
        return text;
      }
      if (!backing) return null;
      try {
        return backing.getItem(key);
      } catch {
        return null;
      }
    },
    setItem: (key, text) => enqueue(key, { op: "set", text }),
    removeItem: (key) => enqueue(key, { op: "remove" }),
    flush,
    hasPending: () => queue.size > 0,
  };
}
