import { isBackgroundAssetReference } from "../library";
import {
  BUILT_IN_PALETTES,
  isObject,
  isWheelShaped,
  withoutCloudLink,
  type Wheel,
  type WheelSettings,
} from "../wheel";

export type ShareType = "wheel" | "slots";

/** What a local link carries and a short link keeps as its snapshot. */
export interface SharePayload {
  readonly type: ShareType;
  readonly version: 1;
  readonly exportedAt: string;
  readonly wheel: Record<string, unknown>;
  readonly includeHistory: boolean;
  readonly includeDesign: boolean;
  readonly expiresAt: string | null;
}

export interface ShareOptions {
  readonly includeHistory: boolean;
  readonly includeDesign: boolean;
}

/** Longer local links break in chat apps and QR codes, so they are not offered. */
export const MAX_SHARE_URL_LENGTH = 6400;

const LOCAL_PATHS: Readonly<Record<ShareType, string>> = {
  wheel: "/share/wheel",
  slots: "/share/slots",
};

/** The wheel as a link may carry it: no cloud link, no device-only images, design as chosen. */
export function prepareSharedWheel(wheel: Wheel, options: ShareOptions): Record<string, unknown> {
  const content: Record<string, unknown> = { ...withoutCloudLink(wheel) };
  const settings: Record<string, unknown> = { ...wheel.settings };
  if (options.includeDesign) {
    const logo = settings.centerLogoUrl;
    if (typeof logo === "string" && isBackgroundAssetReference(logo)) delete settings.centerLogoUrl;
    const background = settings.pageBackground as WheelSettings["pageBackground"];
    if (background?.type === "image" && isBackgroundAssetReference(background.imageUrl)) {
      const { attribution: _dropped, ...rest } = background;
      settings.pageBackground = { ...rest, type: "solid", imageUrl: "" };
    }
  } else {
    content.iconId = "sparkles";
    settings.colorPalette = [...(BUILT_IN_PALETTES[0]?.colors ?? [])];
    settings.textSize = 15;
    settings.wrapWheelText = true;
    settings.slotTextSize = 24;
    settings.slotRowHeight = 98;
    delete settings.centerLogoUrl;
    delete settings.pageBackground;
  }
  content.settings = settings;
  content.history = options.includeHistory ? wheel.history : [];
  return content;
}

export function buildSharePayload(
  wheel: Wheel,
  type: ShareType,
  options: ShareOptions,
  expiresAt: string | null = null,
  now = new Date(),
): SharePayload {
  return {
    type,
    version: 1,
    exportedAt: now.toISOString(),
    wheel: prepareSharedWheel(wheel, options),
    includeHistory: options.includeHistory,
    includeDesign: options.includeDesign,
    expiresAt,
  };
}

/** A received payload, read leniently: unknown fields kept, a wrong shape refused. */
export function readSharePayload(value: unknown): SharePayload | undefined {
  if (!isObject(value)) return undefined;
  if (value.type !== "wheel" && value.type !== "slots") return undefined;
  if (!isWheelShaped(value.wheel)) return undefined;
  return {
    ...value,
    type: value.type,
    version: 1,
    exportedAt: typeof value.exportedAt === "string" ? value.exportedAt : "",
    wheel: value.wheel as Record<string, unknown>,
    includeHistory: value.includeHistory === true,
    includeDesign: value.includeDesign !== false,
    expiresAt: typeof value.expiresAt === "string" ? value.expiresAt : null,
  };
}

/** JSON, UTF-8, then Base64 in the address-safe alphabet without padding. */
export function encodeSharePayload(payload: SharePayload): string {
  const bytes = new TextEncoder().encode(JSON.stringify(payload));
  let binary = "";
  const CHUNK = 0x8000;
  for (let i = 0; i < bytes.length; i += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  }
  return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

/** The payload of an encoded text, or undefined for anything damaged or of the wrong shape. */
export function decodeSharePayload(text: string): SharePayload | undefined {
  try {
    let base64 = text.trim().replace(/-/g, "+").replace(/_/g, "/");
    if (base64.length % 4 === 1) return undefined;
    while (base64.length % 4 !== 0) base64 += "=";
    const binary = atob(base64);
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    const json = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    return readSharePayload(JSON.parse(json));
  } catch {
    return undefined;
  }
}

export function makeShareUrl(
  wheel: Wheel,
  type: ShareType,
  options: ShareOptions,
  origin = window.location.origin,
): string {
  const data = encodeSharePayload(buildSharePayload(wheel, type, options));
  return `${origin}${LOCAL_PATHS[type]}?data=${data}`;
}

export function makeShortShareUrl(id: string, origin = window.location.origin): string {
  return `${origin}/share/${encodeURIComponent(id)}`;
}

export function localShareExceedsLimit(address: string): boolean {
  return address.length > MAX_SHARE_URL_LENGTH;
}

const trimmedPath = (pathname: string) => pathname.replace(/\/+$/, "");

export function classifyShareUrl(address: string): "local" | "short" | "invalid" {
  let url: URL;
  try {
    url = new URL(address, "http://invalid.local");
  } catch {
    return "invalid";
  }
  const path = trimmedPath(url.pathname);
  if (
    (path.endsWith("/share/wheel") || path.endsWith("/share/slots")) &&
    url.searchParams.has("data")
  ) {
    return "local";
  }
  return /\/(share|s)\/[^/]+$/.test(path) ? "short" : "invalid";
}

/** The payload of a local link at this address, its type following the path. */
export function getSharedPayloadFromLocation(
  location: Pick<Location, "pathname" | "search"> = window.location,
): SharePayload | undefined {
  const path = trimmedPath(location.pathname);
  const type: ShareType | undefined = path.endsWith("/share/wheel")
    ? "wheel"
    : path.endsWith("/share/slots")
      ? "slots"
      : undefined;
  if (!type) return undefined;
  const data = new URLSearchParams(location.search).get("data");
  const payload = data === null ? undefined : decodeSharePayload(data);
  return payload ? { ...payload, type } : undefined;
}
