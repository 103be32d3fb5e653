import type { Overflow, OverflowWriteResult } from "./overflow";
import { quotaSafeWrite, slimStoredJson } from "./reclaim";
import {
  emitStorageError,
  emitStorageRecovered,
  type StorageErrorReport,
  type StorageRecoveredReport,
} from "./storageEvents";
import type { StorageLike } from "./storageTypes";

const slimmerOf = (text: string | (() => string) | SlicedText) =>
  typeof text === "object" ? text.slim?.bind(text) : undefined;

/**
 * A large text built a slice at a time, so a write of a big document never holds the page for
 * long: each step of `build` does a bounded piece of the work and the last returns the text.
 */
export interface SlicedText {
  build(): Iterator<void, string, void>;
  /**
   * The smaller form tried when the text does not fit (Algorithms of the quota-safe write); the
   * text itself when slimming would change nothing, so the same text is not tried again.
   */
  slim?(text: string): string;
}

type Text = string | (() => string) | SlicedText;
type Pending =
  | {
      readonly op: "set";
      readonly text: Text;
      /** The text once built, and the builder while a sliced text is under way. */
      built?: string;
      steps?: Iterator<void, string, void>;
    }
  | { readonly op: "remove" };
type PendingSet = Extract<Pending, { op: "set" }>;

/** Longest stretch of text building in one scheduled task before the page gets its turn. */
const SLICE_BUDGET_MS = 8;

const clock = () =>
  typeof performance !== "undefined" && typeof performance.now === "function"
    ? performance.now()
    : Date.now();

/** Runs a sliced build to its end (or on from where an earlier slice left it). */
function finishBuild(pending: PendingSet, source: SlicedText): string {
  const steps = pending.steps ?? source.build();
  let step = steps.next();
  while (!step.done) step = steps.next();
  pending.steps = undefined;
  pending.built = step.value;
  return step.value;
}

function textOf(pending: PendingSet): string {
  if (pending.built !== undefined) return pending.built;
  const text = pending.text;
  if (typeof text === "string") return text;
  if (typeof text === "function") return (pending.built = text());
  return finishBuild(pending, text);
}

/** Builds queued sliced texts until `deadline`; true when every one is built. */
function buildUntil(queue: ReadonlyMap<string, Pending>, deadline: number): boolean {
  for (const pending of queue.values()) {
    if (pending.op !== "set" || pending.built !== undefined) continue;
    const source = pending.text;
    if (typeof source !== "object") continue;
    const steps = (pending.steps ??= source.build());
    for (;;) {
      const step = steps.next();
      if (step.done) {
        pending.steps = undefined;
        pending.built = step.value;
        break;
      }
      if (clock() >= deadline) return false;
    }
  }
  return true;
}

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
  /** Where a text too large for local storage goes instead (IndexedDB); reads come through it. */
  overflow?: Overflow;
}

export interface DeferredStorage {
  getItem(key: string): string | null;
  /**
   * Queues a write. A function is called only when the write runs (or the key is read), so a
   * burst of changes to a large key builds its text once; a sliced text is built in idle slices
   * before the write, or at once when the page is hidden or the key is read.
   */
  setItem(key: string, text: string | (() => string) | SlicedText): void;
  removeItem(key: string): void;
  /** Runs every queued operation now. */
  flush(): void;
  /** Whether anything waits to be written. */
  hasPending(): boolean;
  /**
   * Whether this writer holds anything the device does not: a queued operation, or a key whose
   * last write failed (the stored copy is older than the page's).
   */
  hasUnsaved(): boolean;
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
  const overflow = options.overflow;
  /** Writes on their way into IndexedDB. */
  let moving = 0;
  const queue = new Map<string, Pending>();
  /** Keys whose last write failed; the next successful one clears them. */
  const failed = new Set<string>();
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
      const operation = pending.op === "remove" ? "remove" : "set";
      try {
        if (pending.op === "remove") {
          backing.removeItem(key);
          failed.delete(key);
          continue;
        }
        const slim = slimmerOf(pending.text);
        const text = textOf(pending);
        const result = overflow
          ? overflow.write(key, text, slim ?? slimStoredJson)
          : quotaSafeWrite(backing, key, text, slim);
        if (typeof result === "string") {
          settled(key, result);
          continue;
        }
        moving += 1;
        result
          .then(
            (outcome) => settled(key, outcome),
            (error: unknown) => failedWith(key, operation, error),
          )
          .finally(() => (moving -= 1));
      } catch (error) {
        failedWith(key, operation, error);
      }
    }
  }

  function settled(key: string, outcome: OverflowWriteResult): void {
    failed.delete(key);
    if (outcome !== "slimmed") return;
    const report = { key, reason: "slimmed" } as const;
    options.onRecovered?.(report);
    emitStorageRecovered(report);
  }

  function failedWith(key: string, operation: "set" | "remove", error: unknown): void {
    failed.add(key);
    const report = { key, operation, error } as const;
    options.onError?.(report);
    emitStorageError(report);
  }

  /** The scheduled flush: large texts are built a slice per task, then everything is written. */
  function scheduledFlush(): void {
    if (timer !== undefined) {
      // A later change restarted the debounce; its timer schedules the flush again.
      flushScheduled = false;
      return;
    }
    const deadline = clock() + SLICE_BUDGET_MS;
    // A build that used up the task's time leaves the write (a large text's copy) to the next.
    if (!buildUntil(queue, deadline) || clock() >= deadline) {
      schedule(scheduledFlush);
      return;
    }
    flush();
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
      schedule(scheduledFlush);
    }, debounceMs);
  }

  return {
    getItem(key) {
      const pending = queue.get(key);
      if (pending) {
        if (pending.op === "remove") return null;
        // Built once: the queued write keeps the text.
        return textOf(pending);
      }
      if (!backing) return null;
      try {
        return overflow ? overflow.read(key) : backing.getItem(key);
      } catch {
        return null;
      }
    },
    setItem: (key, text) => enqueue(key, { op: "set", text }),
    removeItem: (key) => enqueue(key, { op: "remove" }),
    flush,
    hasPending: () => queue.size > 0,
    hasUnsaved: () => queue.size > 0 || failed.size > 0 || moving > 0,
  };
}
