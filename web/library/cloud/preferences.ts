import { safeStorage, type SafeStorage } from "../storage/safeStorage";
import { STORAGE_KEYS } from "../storage/storageKeys";

const DISMISSED_LIMIT = 500;

/** Auto-sync is on unless the preference holds "off". */
export function readAutoSync(storage: SafeStorage = safeStorage): boolean {
  return storage.read(STORAGE_KEYS.cloudAutoSync) !== "off";
}

export function writeAutoSync(on: boolean, storage: SafeStorage = safeStorage): void {
  storage.write(STORAGE_KEYS.cloudAutoSync, on ? "on" : "off");
}

/** Ids of cloud items deleted from this device only, oldest first. */
export function readDismissed(storage: SafeStorage = safeStorage): string[] {
  const text = storage.read(STORAGE_KEYS.cloudDismissed);
  if (!text) return [];
  try {
    const value = JSON.parse(text) as unknown;
    return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : [];
  } catch {
    return [];
  }
}

/** Moves the id to the end of the list, which keeps its last 500 ids. */
export function dismissCloudItem(id: string, storage: SafeStorage = safeStorage): void {
  const list = readDismissed(storage).filter((x) => x !== id);
  list.push(id);
  storage.write(STORAGE_KEYS.cloudDismissed, JSON.stringify(list.slice(-DISMISSED_LIMIT)));
}

export function undismissCloudItem(id: string, storage: SafeStorage = safeStorage): void {
  const list = readDismissed(storage);
  if (!list.includes(id)) return;
  storage.write(STORAGE_KEYS.cloudDismissed, JSON.stringify(list.filter((x) => x !== id)));
}
