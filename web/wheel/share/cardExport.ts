// Turns a card scene into a PNG and hands it on: clipboard, download or the system share sheet,
// each falling back to a download where the browser cannot do it.
import { cardFormat } from "./cardDesigns";
import { CARD_FONT, drawShareCard, type CardScene } from "./drawCard";

/** A canvas of the card at `scale`; undefined when the browser offers no 2-D canvas. */
export function renderCard(scene: CardScene, scale: number): HTMLCanvasElement | undefined {
  const { width, height } = cardFormat(scene.settings.format);
  const canvas = document.createElement("canvas");
  canvas.width = Math.round(width * scale);
  canvas.height = Math.round(height * scale);
  const ctx = canvas.getContext("2d");
  if (!ctx) return undefined;
  drawShareCard(ctx, scene, scale);
  return canvas;
}

/** Waits for the card's fonts, so the first export looks like every later one. */
export async function cardFontsReady(): Promise<void> {
  const fonts = (document as { fonts?: FontFaceSet }).fonts;
  if (!fonts) return;
  try {
    await Promise.all([fonts.load(`900 40px ${CARD_FONT}`), fonts.load(`800 26px ${CARD_FONT}`)]);
  } catch {
    // A font that cannot load falls back to the next in the list.
  }
}

/** The card as PNG bytes at full size; null when no image can be made. */
export async function cardPng(scene: CardScene): Promise<Blob | null> {
  await cardFontsReady();
  const canvas = renderCard(scene, 1);
  if (!canvas) return null;
  return new Promise((resolve) => {
    try {
      canvas.toBlob((blob) => resolve(blob), "image/png");
    } catch {
      resolve(null);
    }
  });
}

export function downloadBlob(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.rel = "noopener";
  document.body.append(link);
  link.click();
  link.remove();
  // The download has its own reference by now; give slow browsers a moment anyway.
  setTimeout(() => URL.revokeObjectURL(url), 30_000);
}

export type CardDelivery = "copied" | "downloaded" | "shared" | "cancelled";

export async function copyCard(blob: Blob, fileName: string): Promise<CardDelivery> {
  const clipboard = typeof navigator !== "undefined" ? navigator.clipboard : undefined;
  if (clipboard && typeof clipboard.write === "function" && typeof ClipboardItem === "function") {
    try {
      await clipboard.write([new ClipboardItem({ "image/png": blob })]);
      return "copied";
    } catch {
      // Falls through to a download.
    }
  }
  downloadBlob(blob, fileName);
  return "downloaded";
}

export async function shareCard(
  blob: Blob,
  fileName: string,
  title: string,
  text: string,
): Promise<CardDelivery> {
  const file = new File([blob], fileName, { type: "image/png" });
  const nav = typeof navigator !== "undefined" ? navigator : undefined;
  let canShare: boolean;
  try {
    canShare = !!nav?.canShare?.({ files: [file] }) && typeof nav.share === "function";
  } catch {
    canShare = false;
  }
  if (!canShare || !nav) {
    downloadBlob(blob, fileName);
    return "downloaded";
  }
  try {
    await nav.share({ files: [file], title, text });
    return "shared";
  } catch {
    return "cancelled";
  }
}
