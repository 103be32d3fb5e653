/** A failed flush of one queued operation. */
export interface StorageErrorReport {
  readonly key: string;
  readonly operation: "set" | "remove";
  readonly error: unknown;
}

/** A write that only fitted once its text had been slimmed. */
export interface StorageRecoveredReport {
  readonly key: string;
  readonly reason: "slimmed";
}

type Listener<T> = (report: T) => void;

function listenerList<T>() {
  const listeners = new Set<Listener<T>>();
  return {
    add(listener: Listener<T>): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    emit(report: T): void {
      for (const listener of [...listeners]) {
        try {
          listener(report);
        } catch {
          // One faulty listener must not stop the others or the flush.
        }
      }
    },
  };
}

const errors = listenerList<StorageErrorReport>();
const recoveries = listenerList<StorageRecoveredReport>();

/** Hears every failed deferred write or removal of the page; returns the unregister function. */
export const onStorageError = errors.add;
/** Hears every deferred write that only fitted after slimming. */
export const onStorageRecovered = recoveries.add;
export const emitStorageError = errors.emit;
export const emitStorageRecovered = recoveries.emit;
