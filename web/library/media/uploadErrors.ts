import { BackgroundAssetError } from "./backgroundAssetError";

/** The text key that tells the user why an image upload failed. */
export function imageUploadErrorKey(error: unknown): string {
  const message = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  const aboutImage = /image/i.test(message);
  if (error instanceof BackgroundAssetError && error.code === "too-large") {
    return "settings.media.imageTooLarge";
  }
  if (aboutImage && /large|30 MB/i.test(message)) return "settings.media.imageTooLarge";
  if (error instanceof BackgroundAssetError) return "settings.media.storageFailed";
  if (typeof DOMException !== "undefined" && error instanceof DOMException) {
    return "settings.media.storageFailed";
  }
  if (aboutImage) return "settings.media.imageInvalid";
  return "common.error";
}
