import type { StorageLike } from "./storageTypes";

export interface StorageQuota {
  readonly usage: number;
  readonly quota: number;
  readonly ratio: number;
}

const PRESSURE_RATIO = 0.82;
const PRESSURE_BYTES = 3_200_000;

/** The platform's storage estimate, or null when it is unavailable, fails or reports no quota. */
export async function readStorageQuota(): Promise<StorageQuota | null> {
  try {
    const estimate = await globalThis.navigator?.storage?.estimate?.();
    const usage = estimate?.usage;
    const quota = estimate?.quota;
    if (typeof usage !== "number" || typeof quota !== "number" || !(quota > 0)) return null;
    return { usage, quota, ratio: usage / quota };
  } catch {
    return null;
  }
}

/** Bytes local storage holds: two per UTF-16 code unit of every key and value. */
export function estimateLocalStorageBytes(storage: StorageLike | null): number {
  if (!storage) return 0;
  let units = 0;
  try {
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key === null) continue;
      units += key.length + (storage.getItem(key)?.length ?? 0);
    }
  } catch {
    // Count what could be read.
  }
  return units * 2;
}

/** True when the device is close to the room the browser allows. */
export function isStoragePressure(quota: StorageQuota | null, bytes: number): boolean {
  return (quota !== null && quota.ratio >= PRESSURE_RATIO) || bytes >= PRESSURE_BYTES;
}
