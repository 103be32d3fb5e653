import { LOCALE_STORAGE_KEY } from "./catalogue";

/** The stored language choice, or null when absent or when storage cannot be read. */
export function readStoredLocale(): string | null {
  try {
    return window.localStorage.getItem(LOCALE_STORAGE_KEY);
  } catch {
    return null;
  }
}
