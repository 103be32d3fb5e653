import { backgroundAssetReference } from "./assetReference";
import { BackgroundAssetError } from "./backgroundAssetError";
import {
  MAX_BACKGROUND_ASSET_BYTES,
  saveBackgroundAsset,
  type SavedBackgroundAsset,
} from "./backgroundAssets";
import { compressImageBlob, type ImageCodec } from "./imagePreparation";

/** An image that an older release kept inline, and who holds it. */
export interface LegacyBackgroundCandidate {
  /** A wheel id, "logo:" + a wheel id, or the appearance owner. */
  readonly owner: string;
  readonly dataUrl: string;
}

export const APPEARANCE_OWNER = "__turnaki_appearance__";
export const LOGO_OWNER_PREFIX = "logo:";

export function isLegacyDataUrl(value: unknown): value is string {
  return typeof value === "string" && value.startsWith("data:image/");
}

async function dataUrlToBlob(dataUrl: string): Promise<Blob> {
  const comma = dataUrl.indexOf(",");
  if (comma < 0) throw new Error("not a data URL");
  const header = dataUrl.slice(5, comma);
  const body = dataUrl.slice(comma + 1);
  const [mime = "application/octet-stream", ...params] = header.split(";");
  if (params.includes("base64")) {
    const binary = atob(body);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new Blob([bytes], { type: mime });
  }
  return new Blob([decodeURIComponent(body)], { type: mime });
}

/** Moves one inline image into the media store under the name "Migrated background". */
export async function saveLegacyBackgroundDataUrl(
  dataUrl: string,
  retainedReferences: Iterable<string>,
  codec?: ImageCodec,
): Promise<SavedBackgroundAsset> {
  let blob: Blob;
  try {
    blob = await dataUrlToBlob(dataUrl);
  } catch {
    throw new BackgroundAssetError(
      "Turnaki could not migrate the saved background.",
      "read-failed",
    );
  }
  if (blob.size > MAX_BACKGROUND_ASSET_BYTES) {
    try {
      blob = await compressImageBlob(blob, codec ? { codec } : {});
    } catch {
      throw new BackgroundAssetError(
        "That saved background is too large to move into this device storage.",
        "too-large",
      );
    }
  }
  return saveBackgroundAsset(blob, { name: "Migrated background", retainedReferences });
}

export interface MigratedGroup {
  readonly dataUrl: string;
  readonly owners: readonly string[];
  readonly reference: string;
}

export interface MigrationOutcome {
  readonly moved: readonly MigratedGroup[];
  readonly failed: ReadonlyArray<{ dataUrl: string; owners: readonly string[]; error: unknown }>;
}

/**
 * Moves every distinct inline image once, in order of first appearance; each new reference is
 * kept from the pruning of the next save.
 */
export async function migrateLegacyBackgroundCandidates(
  candidates: readonly LegacyBackgroundCandidate[],
  options: { retainedReferences: Iterable<string>; codec?: ImageCodec },
): Promise<MigrationOutcome> {
  const groups = new Map<string, string[]>();
  for (const { owner, dataUrl } of candidates) {
    const owners = groups.get(dataUrl);
    if (owners) owners.push(owner);
    else groups.set(dataUrl, [owner]);
  }
  const retained = new Set(options.retainedReferences);
  const moved: MigratedGroup[] = [];
  const failed: Array<{ dataUrl: string; owners: string[]; error: unknown }> = [];
  for (const [dataUrl, owners] of groups) {
    try {
      const saved = await saveLegacyBackgroundDataUrl(dataUrl, retained, options.codec);
      retained.add(saved.reference);
      URL.revokeObjectURL(saved.previewUrl);
      moved.push({ dataUrl, owners, reference: saved.reference });
    } catch (error) {
      failed.push({ dataUrl, owners, error });
    }
  }
  return { moved, failed };
}

export { backgroundAssetReference };
