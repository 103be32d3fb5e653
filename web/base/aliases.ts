// Short, stable aliases for things the assistant may name (library items, templates, share
// links), and the title clean-up used wherever such items are described to it. Plain functions
// without imports: the assistant's core, which also runs outside the page, reads this file directly.

/** 32-bit FNV-1a over the UTF-16 code units of `text`. */
export function fnv1a(text: string): number {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i += 1) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

/** `prefix` + "-" + the hash of `key` in base 36, left-padded with "0" to seven characters. */
export function hashAlias(prefix: string, key: string): string {
  return `${prefix}-${fnv1a(key).toString(36).padStart(7, "0").slice(-7)}`;
}

// C0 and C1 control characters, DEL included.
// eslint-disable-next-line no-control-regex -- control characters are what this removes
const CONTROL = /[\u0000-\u001f\u007f-\u009f]/g;

/**
 * A title fit to show in a list: control characters become spaces, white space runs collapse,
 * the ends are trimmed and at most `max` characters are kept; `fallback` stands in for nothing.
 */
export function cleanItemTitle(title: string, fallback: string, max = 120): string {
  const clean = title.replace(CONTROL, " ").replace(/\s+/g, " ").trim();
  if (clean === "") return fallback;
  // Cut by code points, so a cut never leaves half of a surrogate pair.
  const points = Array.from(clean);
  return points.length <= max ? clean : points.slice(0, max).join("").trimEnd();
}
