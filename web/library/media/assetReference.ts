/** Documents refer to an image kept in the device media store by this prefix and the asset id. */
export const BACKGROUND_ASSET_PREFIX = "turnaki-asset://background/";

export function isBackgroundAssetReference(text: unknown): text is string {
  return typeof text === "string" && text.startsWith(BACKGROUND_ASSET_PREFIX);
}

/** The asset id of a reference, or null for any other text. */
export function backgroundAssetId(reference: unknown): string | null {
  return isBackgroundAssetReference(reference)
    ? reference.slice(BACKGROUND_ASSET_PREFIX.length)
    : null;
}

export function backgroundAssetReference(id: string): string {
  return BACKGROUND_ASSET_PREFIX + id;
}

const REFERENCE_PATTERN = /turnaki-asset:\/\/background\/[A-Za-z0-9-]+/g;

/** Every asset reference written anywhere in the given stored texts. */
export function collectAssetReferences(texts: ReadonlyArray<string | null | undefined>): string[] {
  const found = new Set<string>();
  for (const text of texts) {
    if (text) for (const match of text.matchAll(REFERENCE_PATTERN)) found.add(match[0]);
  }
  return [...found];
}

let counter = 0;

/** A new asset id: a UUID, else 32 hex digits of secure randomness, else time and a counter. */
export function newAssetId(): string {
  const cryptoApi = globalThis.crypto;
  if (typeof cryptoApi?.randomUUID === "function") return cryptoApi.randomUUID();
  if (typeof cryptoApi?.getRandomValues === "function") {
    const bytes = cryptoApi.getRandomValues(new Uint8Array(16));
    return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
  }
  counter += 1;
  return `${Date.now()}-${counter}`;
}
