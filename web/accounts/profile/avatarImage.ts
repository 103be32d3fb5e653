import { AccountError } from "../errors";

export const AVATAR_SIZE = 256;
export const AVATAR_QUALITY = 0.86;

/** Where the source lands so that it covers the square, centred. */
export function coverRect(width: number, height: number, size = AVATAR_SIZE) {
  const scale = Math.max(size / width, size / height);
  const w = width * scale;
  const h = height * scale;
  return { x: (size - w) / 2, y: (size - h) / 2, width: w, height: h };
}

async function decode(file: Blob): Promise<ImageBitmap> {
  try {
    return await createImageBitmap(file);
  } catch {
    throw new AccountError("auth.imageUnreadable");
  }
}

/** Any image file as the profile photo: a 256 × 256 JPEG of quality 0.86, covering the square. */
export async function avatarJpeg(file: Blob): Promise<Blob> {
  if (!file.type.startsWith("image/")) throw new AccountError("auth.imageNotImage");
  const bitmap = await decode(file);
  try {
    if (bitmap.width === 0 || bitmap.height === 0) throw new AccountError("auth.imageUnreadable");
    const canvas = document.createElement("canvas");
    canvas.width = AVATAR_SIZE;
    canvas.height = AVATAR_SIZE;
    const context = canvas.getContext("2d");
    if (!context) throw new AccountError("auth.imageProcessFailed");
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "high";
    // JPEG has no transparency: a transparent PNG goes on white, not black.
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, AVATAR_SIZE, AVATAR_SIZE);
    const rect = coverRect(bitmap.width, bitmap.height);
    context.drawImage(bitmap, rect.x, rect.y, rect.width, rect.height);
    const blob = await new Promise<Blob | null>((resolve) =>
      canvas.toBlob(resolve, "image/jpeg", AVATAR_QUALITY),
    );
    if (!blob) throw new AccountError("auth.imageEncodeFailed");
    return blob;
  } finally {
    bitmap.close();
  }
}
