import { backgroundAssetId, collectAssetReferences } from "../media/assetReference";
import { currentStoragePressure, pruneUnusedBackgroundAssets } from "../media/backgroundAssets";
import { reclaimLocalStorage } from "./reclaim";
import { STORAGE_KEYS } from "./storageKeys";
import type { StorageLike } from "./storageTypes";

const RUNTIME_CACHE_KEEP = 40;

async function trimRuntimeCaches(): Promise<void> {
  if (typeof caches === "undefined") return;
  for (const name of await caches.keys()) {
    if (!name.endsWith("-runtime")) continue;
    const cache = await caches.open(name);
    const requests = await cache.keys();
    for (const request of requests.slice(0, Math.max(0, requests.length - RUNTIME_CACHE_KEEP))) {
      await cache.delete(request);
    }
  }
}

/**
 * Frees room across the device: legacy keys, the offline cache's oldest pages and every
 * uploaded image no document refers to. `read` should see writes still waiting in a deferred
 * writer, so an image saved a moment ago is not taken for unused.
 */
export async function reclaimDeviceStorage(
  storage: StorageLike | null,
  read: (key: string) => string | null = (key) => storage?.getItem(key) ?? null,
): Promise<void> {
  reclaimLocalStorage(storage);
  await trimRuntimeCaches().catch(() => undefined);
  // Without local storage the documents' references cannot be read: every image would look
  // unused, so nothing is pruned.
  if (!storage) return;
  try {
    const references = collectAssetReferences([
      read(STORAGE_KEYS.wheelLibrary),
      read(STORAGE_KEYS.appearance),
    ]);
    const ids = references.map(backgroundAssetId).filter((id): id is string => id !== null);
    await pruneUnusedBackgroundAssets(ids, { pressure: await currentStoragePressure() });
  } catch {
    // The media store may be missing; nothing else to reclaim then.
  }
}
