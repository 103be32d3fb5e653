import { t } from "../../base";
import {
  deleteBackgroundAsset,
  rememberBackgroundAttribution,
  saveBackgroundAsset,
} from "./backgroundAssets";
import { readImageAsBlob, type ImageCodec } from "./imagePreparation";
import type { BackgroundAttribution } from "./mediaDatabase";

export type BackgroundUploadKind = "page" | "logo";

export interface UploadedBackground {
  readonly reference: string;
  /** Only for page backgrounds. */
  readonly attribution?: BackgroundAttribution;
}

const latest: Record<BackgroundUploadKind, number> = { page: 0, logo: 0 };

/**
 * Prepares and keeps an uploaded page background or centre logo. When another upload of the same
 * kind started meanwhile, this one is deleted again and null is returned: only the newest applies.
 */
export async function uploadBackgroundImage(
  file: Blob & { readonly name: string },
  options: {
    readonly kind: BackgroundUploadKind;
    /** Every reference in use anywhere, asked when the save prunes (uploads may overlap). */
    readonly retainedReferences: () => Iterable<string>;
    readonly codec?: ImageCodec;
  },
): Promise<UploadedBackground | null> {
  const generation = ++latest[options.kind];
  const blob = await readImageAsBlob(file, {
    maxEdge: options.kind === "logo" ? 512 : 1920,
    ...(options.codec ? { codec: options.codec } : {}),
  });
  const saved = await saveBackgroundAsset(blob, {
    name: file.name,
    retainedReferences: options.retainedReferences,
  });
  URL.revokeObjectURL(saved.previewUrl);
  if (generation !== latest[options.kind]) {
    await deleteBackgroundAsset(saved.reference).catch(() => undefined);
    return null;
  }
  if (options.kind === "logo") return { reference: saved.reference };
  const localOnly = t("settings.media.localOnly");
  const attribution: BackgroundAttribution = {
    providerId: "upload",
    providerName: t("settings.media.customUpload"),
    creator: file.name,
    licenseName: localOnly,
    attributionText: `${file.name} · ${localOnly}`,
  };
  await rememberBackgroundAttribution(saved.reference, attribution).catch(() => undefined);
  return { reference: saved.reference, attribution };
}
