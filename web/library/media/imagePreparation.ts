import { MAX_BACKGROUND_ASSET_BYTES } from "./backgroundAssets";

const MAX_SOURCE_BYTES = 30_000_000;

export interface DecodedImage {
  readonly width: number;
  readonly height: number;
  readonly source: CanvasImageSource;
  release(): void;
}

export interface ImageCodec {
  decode(blob: Blob): Promise<DecodedImage>;
  /** Draws the image at the given size and encodes it as WebP. */
  encode(image: DecodedImage, width: number, height: number, quality: number): Promise<Blob>;
}

export interface CompressOptions {
  readonly maxEdge?: number;
  readonly quality?: number;
  readonly codec?: ImageCodec;
}

async function decodeInBrowser(blob: Blob): Promise<DecodedImage> {
  try {
    if (typeof createImageBitmap === "function") {
      const bitmap = await createImageBitmap(blob);
      return {
        width: bitmap.width,
        height: bitmap.height,
        source: bitmap,
        release: () => bitmap.close(),
      };
    }
  } catch {
    // Fall back to an image element (SVG in some engines).
  }
  const url = URL.createObjectURL(blob);
  try {
    const img = new Image();
    img.src = url;
    await img.decode();
    return {
      width: img.naturalWidth,
      height: img.naturalHeight,
      source: img,
      release: () => URL.revokeObjectURL(url),
    };
  } catch (error) {
    URL.revokeObjectURL(url);
    throw error;
  }
}

async function encodeInBrowser(
  image: DecodedImage,
  width: number,
  height: number,
  quality: number,
): Promise<Blob> {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("Could not process the image on this device.");
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = "high";
  context.drawImage(image.source, 0, 0, width, height);
  return new Promise((resolve, reject) =>
    canvas.toBlob(
      (blob) =>
        blob ? resolve(blob) : reject(new Error("Could not process the image on this device.")),
      "image/webp",
      quality,
    ),
  );
}

export const browserImageCodec: ImageCodec = { decode: decodeInBrowser, encode: encodeInBrowser };

/**
 * Re-encodes an image as WebP of at most 6,000,000 bytes, lowering first the quality and then
 * the size until it fits.
 */
export async function compressImageBlob(blob: Blob, options: CompressOptions = {}): Promise<Blob> {
  const maxEdge = options.maxEdge ?? 1920;
  const quality = options.quality ?? 0.82;
  const codec = options.codec ?? browserImageCodec;
  let image: DecodedImage;
  try {
    image = await codec.decode(blob);
  } catch {
    throw new Error("Could not read that image. Try a JPEG, PNG, or WebP file.");
  }
  try {
    for (const limit of [maxEdge, Math.round(maxEdge / 2), Math.round(maxEdge / 4)]) {
      const scale = Math.min(1, limit / Math.max(image.width, image.height));
      const width = Math.max(1, Math.round(image.width * scale));
      const height = Math.max(1, Math.round(image.height * scale));
      for (const q of [quality, Math.min(quality, 0.7), 0.55]) {
        const encoded = await codec.encode(image, width, height, q);
        if (encoded.size <= MAX_BACKGROUND_ASSET_BYTES) return encoded;
      }
    }
  } finally {
    image.release();
  }
  throw new Error("That image is too large to keep on this device. Try a smaller photo.");
}

/** Checks an uploaded file and prepares it for the media store. */
export async function readImageAsBlob(file: Blob, options: CompressOptions = {}): Promise<Blob> {
  if (!file.type.startsWith("image/")) throw new Error("Choose an image file.");
  if (file.size > MAX_SOURCE_BYTES) throw new Error("Choose an image smaller than 30 MB.");
  return compressImageBlob(file, options);
}
