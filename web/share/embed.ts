import { safeFileTitle } from "../library";

const HTML_ESCAPES: Readonly<Record<string, string>> = {
  "&": "&amp;",
  '"': "&quot;",
  "'": "&#39;",
  "<": "&lt;",
  ">": "&gt;",
};

export function escapeHtml(text: string): string {
  return text.replace(/[&"'<>]/g, (c) => HTML_ESCAPES[c] ?? c);
}

export function embedAddress(origin: string, id: string): string {
  return `${origin}/embed/${encodeURIComponent(id)}`;
}

/** The frame to paste into another page; the title is escaped so it cannot end the tag. */
export function embedCode(origin: string, id: string, title: string): string {
  return (
    `<iframe src="${escapeHtml(embedAddress(origin, id))}" width="100%" height="540" ` +
    `style="border:0;border-radius:16px;max-width:480px" ` +
    `title="${escapeHtml(title)} — Turnaki" loading="lazy"></iframe>`
  );
}

export const overlayAddress = (origin: string) => `${origin}/overlay`;

export const qrFileName = (title: string) => `${safeFileTitle(title, "Turnaki")} QR.png`;

/** The QR code of an address as a PNG data address; undefined when it cannot be made. */
export async function makeQrDataUrl(address: string): Promise<string | undefined> {
  try {
    const { toDataURL } = await import("qrcode");
    return await toDataURL(address, {
      errorCorrectionLevel: "M",
      margin: 2,
      width: 256,
      color: { dark: "#07111F", light: "#F8FAFC" },
    });
  } catch {
    return undefined;
  }
}
