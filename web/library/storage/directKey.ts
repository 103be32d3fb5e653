import { safeStorage, type SafeStorage } from "./safeStorage";

/**
 * A document key written synchronously after every change of its store (Spin Sheet, Teams).
 * A write that does not fit is tried once more in its smaller form; a second failure is
 * ignored and the key keeps its last saved copy.
 */
export interface DirectKey {
  read(): string | null;
  write(text: string, smaller?: () => string): boolean;
}

export function directKey(key: string, storage: SafeStorage = safeStorage): DirectKey {
  return {
    read: () => storage.read(key),
    write(text, smaller) {
      if (storage.write(key, text)) return true;
      return smaller ? storage.write(key, smaller()) : false;
    },
  };
}
