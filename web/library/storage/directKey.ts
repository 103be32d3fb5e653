import { pageOverflow, type Overflow } from "./overflow";
import { emitStorageError } from "./storageEvents";
import { browserLocalStorage } from "./storageTypes";

/**
 * A document key written after every change of its store (Spin Sheet, Teams). A text too large
 * for local storage goes to IndexedDB; when neither takes it, the smaller form (if any) is tried,
 * and otherwise the key keeps its last saved copy and the failure is shown like any failed save.
 */
export interface DirectKey {
  read(): string | null;
  /** False when the write failed at once; a move into IndexedDB reports its own failure. */
  write(text: string, smaller?: () => string): boolean;
}

function pageOverflowOrNull(): Overflow | null {
  return browserLocalStorage() ? pageOverflow() : null;
}

export function directKey(
  key: string,
  overflow: Overflow | null = pageOverflowOrNull(),
): DirectKey {
  const failed = (error: unknown) => emitStorageError({ key, operation: "set", error });
  return {
    read() {
      try {
        return overflow?.read(key) ?? null;
      } catch {
        return null;
      }
    },
    write(text, smaller) {
      if (!overflow) return false;
      try {
        const result = overflow.write(key, text, smaller ? () => smaller() : undefined);
        if (typeof result !== "string") result.catch(failed);
        return true;
      } catch (error) {
        failed(error);
        return false;
      }
    },
  };
}
