// Name lists and numbers as people type them.
import { PHRASES } from "./phrases";
import type { QuilloLocale } from "../locales";
import { fold } from "../understanding/text";

const TAILS =
  /\s*(?:,?\s*(?:and|then)\s+(?:spin|roll|draw|generate|shuffle)\b.*|,?\s*then\b.*|\s+if (?:thats|that's|that is|it's|its) (?:ok|okay|alright|fine)\b.*|\s+if possible\b.*|,?\s*tell me\b.*|\s+(?:to|on|onto|into) (?:the |my |this )?(?:wheel|slots|reels|roster|list|teams?)\b.*|\s+on (?:it|there)\b.*|\s+please\b.*|\s+for me\b.*)$/i;

// A single quote only quotes when it stands outside a word: "O'Brien and D'Arcy" is two names.
const QUOTED =
  /"([^"]+)"|(?<![\p{L}\p{N}])'([^']+)'(?![\p{L}\p{N}])|“([^”]+)”|‘([^’]+)’|«([^»]+)»/gu;

/** Splits a typed list: quoted parts stay whole, commas or line breaks first, then the
 * language's "and"; a long part without commas is split into words. */
export function splitNames(raw: string, locale: QuilloLocale = "en-GB"): string[] {
  let text = raw.trim();
  for (let pass = 0; pass < 4; pass += 1) {
    const cut = text.replace(TAILS, "");
    if (cut === text) break;
    text = cut;
  }
  const quoted: string[] = [];
  text = text.replace(QUOTED, (...m: unknown[]) => {
    const inner = (m.slice(1, 6).find((g) => typeof g === "string") as string) ?? "";
    quoted.push(inner.trim());
    return `\uE000${quoted.length - 1}\uE000`;
  });
  text = text.replace(/\s+(?:&|\/|n)\s+/g, ", ").replace(/\b(\d+)\s+to\s+(\d+)\b/g, "$1-$2");
  const and = PHRASES[locale].connectors.at(-1) ?? "and";
  const andSplit = new RegExp(`\\s+(?:${and}|and)\\s+`, "i");
  let parts: string[];
  if (/[,;\n、，]/.test(text)) {
    parts = text.split(/[,;\n、，]/).flatMap((p) => p.split(andSplit));
  } else {
    parts = text.split(andSplit);
    if (parts.length === 1 && !text.includes("\uE000")) {
      const words = text.trim().split(/\s+/);
      if (words.length >= 3) parts = words;
    }
  }
  return parts
    .map((p) =>
      p
        .trim()
        .replace(/^(?:and|&)\s+/i, "")
        .replace(/\uE000(\d+)\uE000/g, (_m, i: string) => quoted[Number(i)] ?? "")
        .replace(/[.!?]+$/, "")
        .trim(),
    )
    .filter(Boolean);
}

/** True when the last name ends in a repeat count ("Alice 3 times", "twice", "x3"). */
export function endsInRepeatCount(raw: string): boolean {
  return /(?:\b\d+\s*(?:times|x)\b|\btwice\b|\bthrice\b|\bx\s*\d+\b|\b(?:two|three|four|five|six|seven|eight|nine|ten)\s+times\b)\s*[.!?]*\s*$/i.test(
    raw.trim(),
  );
}

const ORDINALS: Record<string, number> = {
  first: 1,
  second: 2,
  third: 3,
  fourth: 4,
  fifth: 5,
  sixth: 6,
};

/** The first free-standing number of one to three digits, else the first number word. */
export function readNumber(
  text: string,
  locale: QuilloLocale = "en-GB",
  ordinals = false,
): number | null {
  const digits = /(?<![\d.,-])(\d{1,3})(?![\d.,]\d|\d|-\d|e\d)/.exec(text);
  if (digits) return Number(digits[1]);
  if (/\d[.,]\d|[-+]\d|\d-\d|\de\d/i.test(text)) return null;
  const words = fold(text).split(/[^\p{L}\p{N}]+/u);
  const tables = new Set([...PHRASES[locale].numbers, ...PHRASES["en-GB"].numbers].map(fold));
  for (const w of words) {
    if (!tables.has(w)) continue;
    const own = PHRASES[locale].numbers.map(fold).indexOf(w);
    return (own >= 0 ? own : PHRASES["en-GB"].numbers.map(fold).indexOf(w)) + 1;
  }
  if (ordinals) for (const w of words) if (ORDINALS[w]) return ORDINALS[w]!;
  // Colloquial Chinese "两" is two.
  if (locale === "zh-CN" && text.includes("两")) return 2;
  // Scripts without spaces: the number word anywhere in the text.
  const table = PHRASES[locale].numbers;
  if (/[\u3040-\u30ff\u3400-\u9fff\uac00-\ud7af\u0e00-\u0e7f]/.test(text)) {
    for (let i = table.length - 1; i >= 0; i -= 1) if (text.includes(table[i]!)) return i + 1;
  }
  return null;
}
