import { isDesktopHost } from "../../base";
import { searchCuratedPhotos } from "./curatedPhotos";
import type { AudioProvider, ImageProvider, MediaItem, MediaKind } from "./mediaTypes";

export type { AudioProvider, ImageProvider, MediaItem, MediaKind } from "./mediaTypes";

export interface MediaCapabilities {
  readonly image: Readonly<Record<ImageProvider, boolean>>;
  readonly audio: Readonly<Record<AudioProvider, boolean>>;
}

export const DEFAULT_CAPABILITIES: MediaCapabilities = {
  image: { curated: true, openverse: true, pexels: false, pixabay: false, unsplash: false },
  audio: { openverse: true, mixkit: true, kenney: true, pixabay: true },
};

export const DEFAULT_QUERIES: Readonly<Record<MediaKind, string>> = {
  image: "dark abstract background",
  audio: "game click sound",
};

export type MediaSearchResult =
  | { readonly ok: true; readonly items: readonly MediaItem[] }
  | { readonly ok: false; readonly errorKey: string };

const ENDPOINT = "/api/media";
const CACHE_MS = 300_000;

type Fetcher = (input: string, init?: RequestInit) => Promise<Response>;

export interface MediaSearchOptions {
  readonly fetcher?: Fetcher;
  /** No endpoint answers (default: inside the desktop host); only the built-in photos work. */
  readonly endpointAbsent?: boolean;
  readonly now?: () => number;
}

const cache = new Map<string, { at: number; items: readonly MediaItem[] }>();

export function clearMediaSearchCache(): void {
  cache.clear();
}

const isHttps = (value: unknown): value is string => {
  if (typeof value !== "string") return false;
  try {
    return new URL(value).protocol === "https:";
  } catch {
    return false;
  }
};

const optionalText = (value: unknown) => (typeof value === "string" && value ? value : undefined);

function readItem(value: unknown, kind: MediaKind): MediaItem | null {
  if (!value || typeof value !== "object") return null;
  const v = value as Record<string, unknown>;
  if (!isHttps(v.url) || typeof v.providerName !== "string" || !v.providerName) return null;
  if (kind === "image" && !isHttps(v.thumbnailUrl)) return null;
  const item: Record<string, string> = {
    id: optionalText(v.id) ?? v.url,
    provider: optionalText(v.provider) ?? "",
    providerName: v.providerName,
    title: optionalText(v.title) ?? "",
    url: v.url,
  };
  for (const field of [
    "thumbnailUrl",
    "creator",
    "creatorUrl",
    "landingUrl",
    "licenseName",
    "licenseUrl",
    "attributionText",
    "downloadId",
  ]) {
    const text = optionalText(v[field]);
    if (text) item[field] = text;
  }
  return item as unknown as MediaItem;
}

/** Searches one source; the built-in photos answer without any network. */
export async function searchMedia(
  kind: MediaKind,
  provider: string,
  query: string,
  options: MediaSearchOptions = {},
): Promise<MediaSearchResult> {
  const text = query.trim() || DEFAULT_QUERIES[kind];
  if (kind === "image" && provider === "curated") {
    return { ok: true, items: searchCuratedPhotos(query.trim()) };
  }
  if (options.endpointAbsent ?? isDesktopHost)
    return { ok: false, errorKey: "settings.media.searchUnavailable" };
  const now = options.now ?? Date.now;
  const key = `${kind}\u0000${provider}\u0000${text}`;
  const cached = cache.get(key);
  if (cached && now() - cached.at < CACHE_MS) return { ok: true, items: cached.items };
  const fetcher = options.fetcher ?? ((input, init) => fetch(input, init));
  const params = new URLSearchParams({ kind, provider, query: text });
  let response: Response;
  try {
    response = await fetcher(`${ENDPOINT}?${params}`);
  } catch {
    return { ok: false, errorKey: "settings.media.sourceUnreachable" };
  }
  let body: unknown;
  try {
    body = await response.json();
  } catch {
    return { ok: false, errorKey: "settings.media.searchUnavailable" };
  }
  if (!response.ok) return { ok: false, errorKey: "settings.media.sourceUnreachable" };
  const list = Array.isArray(body)
    ? body
    : Array.isArray((body as { items?: unknown } | null)?.items)
      ? (body as { items: unknown[] }).items
      : [];
  const items = list
    .map((item) => readItem(item, kind))
    .filter((item): item is MediaItem => item !== null);
  cache.set(key, { at: now(), items });
  return { ok: true, items };
}

/** Which sources the endpoint offers; the defaults when it cannot be read. */
export async function mediaCapabilities(
  options: MediaSearchOptions = {},
): Promise<MediaCapabilities> {
  if (options.endpointAbsent ?? isDesktopHost) {
    return {
      image: { curated: true, openverse: false, pexels: false, pixabay: false, unsplash: false },
      audio: { openverse: false, mixkit: false, kenney: false, pixabay: false },
    };
  }
  const fetcher = options.fetcher ?? ((input, init) => fetch(input, init));
  try {
    const body = (await (await fetcher(`${ENDPOINT}?capabilities=1`)).json()) as {
      image?: Record<string, unknown>;
      audio?: Record<string, unknown>;
    };
    const pick = <T extends string>(defaults: Readonly<Record<T, boolean>>, given: unknown) => {
      const out: Record<T, boolean> = { ...defaults };
      if (given && typeof given === "object") {
        for (const name of Object.keys(defaults) as T[]) {
          const flag = (given as Record<string, unknown>)[name];
          if (typeof flag === "boolean") out[name] = flag;
        }
      }
      return out;
    };
    return {
      image: { ...pick(DEFAULT_CAPABILITIES.image, body.image), curated: true },
      audio: pick(DEFAULT_CAPABILITIES.audio, body.audio),
    };
  } catch {
    return DEFAULT_CAPABILITIES;
  }
}

/** Unsplash asks to be told when one of its photos is chosen. */
export async function reportUnsplashDownload(
  downloadId: string,
  options: MediaSearchOptions = {},
): Promise<void> {
  if (options.endpointAbsent ?? isDesktopHost) return;
  const fetcher = options.fetcher ?? ((input, init) => fetch(input, init));
  await fetcher(ENDPOINT, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ provider: "unsplash", downloadId }),
  }).catch(() => undefined);
}
