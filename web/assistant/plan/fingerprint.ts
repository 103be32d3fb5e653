// 32-bit FNV-1a over UTF-16 code units, written in base 36: state fingerprints and aliases.
export function fnv1a(text: string): number {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i += 1) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

export function fingerprint(value: unknown): string {
  return fnv1a(typeof value === "string" ? value : JSON.stringify(value)).toString(36);
}
