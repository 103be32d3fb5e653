// Text clean-up, folding and tokens shared by every reader of a request.

/** Longest request read word by word; longer texts go through the safety guard and then on to
 * the models as not understood. */
export const MAX_REQUEST_CHARS = 2000;

// Control characters (but line breaks and tabs), zero-width and bidirectional marks, BOM.
const INVISIBLE = new RegExp(
  "[" +
    "\\u0000-\\u0008\\u000b\\u000c\\u000e-\\u001f\\u007f-\\u009f\\u00ad\\u200b-\\u200f\\u2028\\u2029" +
    "\\u202a-\\u202e\\u2060-\\u2064\\u2066-\\u206f\\ufeff\\ufff9-\\ufffb]",
  "g",
);

/** What every stage reads: invisible characters gone, tabs as spaces, NFC, trimmed. */
export function cleanRequest(text: string): string {
  return text.replace(INVISIBLE, "").replace(/\t/g, " ").normalize("NFC").trim();
}

const APOSTROPHES = /['’ʼ‘`]/g;
const foldCache = new Map<string, string>();

/** Lower case, compatibility forms, Latin accents removed, "ß" as "ss", apostrophes removed.
 * Only the Latin combining range is dropped so kana voicing marks and Indic vowel signs stay. */
export function fold(text: string): string {
  const hit = foldCache.get(text);
  if (hit !== undefined) return hit;
  const folded = text
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .normalize("NFC")
    .replace(/ß/g, "ss")
    .replace(APOSTROPHES, "")
    .toLowerCase();
  if (foldCache.size >= 4096) foldCache.clear();
  foldCache.set(text, folded);
  return folded;
}

const TOKEN = /[\p{L}\p{N}\p{M}]+(?:['’ʼ][\p{L}\p{N}\p{M}]+)*/gu;
const tokenCache = new Map<string, readonly string[]>();

/** Folded word tokens: runs of letters and digits, keeping apostrophes inside words. */
export function tokens(text: string): readonly string[] {
  const hit = tokenCache.get(text);
  if (hit) return hit;
  const list = (text.match(TOKEN) ?? []).map(fold);
  if (tokenCache.size >= 2048) tokenCache.clear();
  tokenCache.set(text, list);
  return list;
}

/** Folded, punctuation as spaces, single spaces: the form most patterns are written against. */
export function plainWords(text: string): string {
  return fold(text)
    .replace(/[^\p{L}\p{N}\p{M}]+/gu, " ")
    .trim();
}

/** Scripts written without spaces between words. */
export function isSpacelessScript(text: string): boolean {
  return /[\u3040-\u30ff\u3400-\u9fff\uac00-\ud7af\u0e00-\u0e7f]/.test(text);
}

export function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

/** A regular expression that finds any of the phrases as whole words (or anywhere, for scripts
 * written without spaces). Phrases are folded first. */
export function phraseRegExp(phrases: readonly string[]): RegExp {
  const sorted = [...new Set(phrases.map((p) => plainWords(p)).filter(Boolean))].sort(
    (a, b) => b.length - a.length,
  );
  const body = (p: string) => escapeRegExp(p).replace(/ /g, "\\s+");
  // One word-boundary check around all spaced phrases: far cheaper than one per phrase.
  const spaced = sorted.filter((p) => !isSpacelessScript(p)).map(body);
  const spaceless = sorted.filter(isSpacelessScript).map(body);
  const parts = [
    ...(spaced.length ? [`(?<![\\p{L}\\p{N}])(?:${spaced.join("|")})(?![\\p{L}\\p{N}])`] : []),
    ...spaceless,
  ];
  return new RegExp(parts.join("|") || "(?!)", "u");
}
