import {
  estimateLocalStorageBytes,
  isStoragePressure,
  readStorageQuota,
} from "../storage/quotaEstimate";
import { browserLocalStorage } from "../storage/storageTypes";
import {
  backgroundAssetId,
  backgroundAssetReference,
  isBackgroundAssetReference,
  newAssetId,
} from "./assetReference";
import { BackgroundAssetError } from "./backgroundAssetError";
import {
  openMediaDatabase,
  type BackgroundAssetRecord,
  type BackgroundAttribution,
} from "./mediaDatabase";

export const MAX_BACKGROUND_ASSET_BYTES = 6_000_000;
export const MAX_BACKGROUND_LIBRARY_BYTES = 32_000_000;
const NAME_LIMIT = 180;

/** Whether the device is short of room; replaced in tests. */
let pressureProbe = async (): Promise<boolean> =>
  isStoragePressure(await readStorageQuota(), estimateLocalStorageBytes(browserLocalStorage()));

export function setStoragePressureProbe(probe: () => Promise<boolean>): void {
  pressureProbe = probe;
}

export function currentStoragePressure(): Promise<boolean> {
  return pressureProbe().catch(() => false);
}

export interface SavedBackgroundAsset {
  readonly reference: string;
  /** A temporary object URL the caller must release. */
  readonly previewUrl: string;
  readonly bytes: number;
}

export interface PruneOptions {
  /** Delete oldest first (storage pressure). */
  readonly pressure?: boolean;
}

/** Deletes every stored asset whose id is not referenced, with its attribution. */
export async function pruneUnusedBackgroundAssets(
  referencedIds: Iterable<string>,
  options: PruneOptions = {},
): Promise<number> {
  const keep = new Set(referencedIds);
  const db = await openMediaDatabase();
  let unused = (await db.getAll("background-assets")).filter((asset) => !keep.has(asset.id));
  if (options.pressure) {
    unused = [...unused].sort((a, b) => a.createdAt.localeCompare(b.createdAt));
  }
  for (const asset of unused) {
    await deleteAssetById(asset.id);
  }
  return unused.length;
}

async function deleteAssetById(id: string): Promise<void> {
  const db = await openMediaDatabase();
  const tx = db.transaction(["background-assets", "background-attributions"], "readwrite");
  await Promise.all([
    tx.objectStore("background-assets").delete(id),
    tx.objectStore("background-attributions").delete(backgroundAssetReference(id)),
    tx.done,
  ]);
}

function idsOf(references: Iterable<string>): string[] {
  const ids: string[] = [];
  for (const reference of references) {
    const id = backgroundAssetId(reference);
    if (id) ids.push(id);
  }
  return ids;
}

export interface SaveBackgroundOptions {
  readonly name?: string;
  /**
   * Every reference still in use; all other assets are pruned before the save. A function is
   * asked at the moment of pruning, so a save that waited sees what other saves applied since.
   */
  readonly retainedReferences?: Iterable<string> | (() => Iterable<string>);
}

/** Keeps an image in the media store and returns its reference. */
export async function saveBackgroundAsset(
  blob: Blob,
  options: SaveBackgroundOptions = {},
): Promise<SavedBackgroundAsset> {
  if (blob.size > MAX_BACKGROUND_ASSET_BYTES) {
    throw new BackgroundAssetError(
      "That image is still too large after processing. Try a smaller photo.",
      "too-large",
    );
  }
  const db = await openMediaDatabase();
  const retained = options.retainedReferences ?? [];
  const keep = idsOf(typeof retained === "function" ? retained() : retained);
  await pruneUnusedBackgroundAssets(keep);
  if (await currentStoragePressure()) await pruneUnusedBackgroundAssets(keep, { pressure: true });
  const remaining = await db.getAll("background-assets");
  const used = remaining.reduce((sum, asset) => sum + asset.bytes, 0);
  if (used + blob.size > MAX_BACKGROUND_LIBRARY_BYTES) {
    throw new BackgroundAssetError(
      "Background storage on this device is full. Clear an uploaded background or choose a web photo.",
      "library-full",
    );
  }
  const record: BackgroundAssetRecord = {
    id: newAssetId(),
    blob,
    bytes: blob.size,
    name: (options.name ?? "").slice(0, NAME_LIMIT) || "Background image",
    createdAt: new Date().toISOString(),
  };
  try {
    await db.put("background-assets", record);
  } catch {
    throw new BackgroundAssetError(
      "Turnaki could not save that background on this device.",
      "write-failed",
    );
  }
  return {
    reference: backgroundAssetReference(record.id),
    previewUrl: URL.createObjectURL(blob),
    bytes: blob.size,
  };
}

/**
 * A displayable URL for a page background or logo: other texts are returned unchanged; a
 * reference yields a temporary object URL, or null when its asset is gone.
 */
export async function resolveBackgroundAsset(text: string): Promise<string | null> {
  const id = backgroundAssetId(text);
  if (id === null) return text;
  try {
    const db = await openMediaDatabase();
    const record = await db.get("background-assets", id);
    return record ? URL.createObjectURL(record.blob) : null;
  } catch {
    return null;
  }
}

export async function deleteBackgroundAsset(reference: string): Promise<void> {
  const id = backgroundAssetId(reference);
  if (id !== null) await deleteAssetById(id);
}

export async function rememberBackgroundAttribution(
  imageUrl: string,
  attribution: BackgroundAttribution,
): Promise<void> {
  const db = await openMediaDatabase();
  try {
    await db.put("background-attributions", { ...attribution, imageUrl });
  } catch {
    throw new BackgroundAssetError(
      "Turnaki could not save that background on this device.",
      "write-failed",
    );
  }
}

export async function readBackgroundAttribution(
  imageUrl: string,
): Promise<BackgroundAttribution | null> {
  try {
    const db = await openMediaDatabase();
    const record = await db.get("background-attributions", imageUrl);
    if (!record) return null;
    const { imageUrl: _url, ...attribution } = record;
    return attribution;
  } catch {
    return null;
  }
}

export { isBackgroundAssetReference };
