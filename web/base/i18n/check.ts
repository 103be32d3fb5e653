import type { Dictionary } from "./lookup";

const PLURAL_SUFFIX = /\.(zero|one|two|few|many|other)$/;

export interface Mismatch {
  readonly key: string;
  readonly expected: readonly string[];
  readonly found: readonly string[];
}

export interface LanguageReport {
  readonly id: string;
  /** Keys of the base (or plural categories of the language's rules) it does not translate. */
  readonly missing: readonly string[];
  /** Texts whose placeholders differ from the base. */
  readonly mismatched: readonly Mismatch[];
  /** Keys the base does not know. */
  readonly unknown: readonly string[];
}

export function placeholdersOf(text: string): string[] {
  return [...new Set(Array.from(text.matchAll(/\{([^{}]+)\}/g), (match) => match[1] ?? ""))].sort();
}

/** Plural families of the base: stem → the placeholders any of its forms uses. */
function pluralFamilies(base: Dictionary): Map<string, Set<string>> {
  const families = new Map<string, Set<string>>();
  for (const key of Object.keys(base)) {
    if (!key.endsWith(".other")) continue;
    families.set(key.slice(0, -".other".length), new Set());
  }
  for (const [key, text] of Object.entries(base)) {
    const stem = key.replace(PLURAL_SUFFIX, "");
    const family = stem !== key ? families.get(stem) : undefined;
    for (const name of family ? placeholdersOf(text) : []) family?.add(name);
  }
  return families;
}

/** Compares one language's dictionary (its own keys, not layered) with the base. */
export function checkDictionary(id: string, base: Dictionary, own: Dictionary): LanguageReport {
  const families = pluralFamilies(base);
  const categories = new Intl.PluralRules(id).resolvedOptions().pluralCategories;
  const familyOf = (key: string) => {
    const stem = key.replace(PLURAL_SUFFIX, "");
    return stem !== key && families.has(stem) ? stem : undefined;
  };

  const missing: string[] = [];
  for (const key of Object.keys(base)) {
    if (familyOf(key) === undefined && !(key in own)) missing.push(key);
  }
  for (const stem of families.keys()) {
    for (const category of categories) {
      if (!(`${stem}.${category}` in own)) missing.push(`${stem}.${category}`);
    }
  }

  const mismatched: Mismatch[] = [];
  const unknown: string[] = [];
  for (const [key, text] of Object.entries(own)) {
    const found = placeholdersOf(text);
    const stem = familyOf(key);
    if (stem !== undefined) {
      // A plural form may leave out the count ("one entry"), but may not invent placeholders.
      const allowed = families.get(stem) ?? new Set<string>();
      if (found.some((name) => !allowed.has(name))) {
        mismatched.push({ key, expected: [...allowed].sort(), found });
      }
      continue;
    }
    const baseText = base[key];
    if (baseText === undefined) {
      unknown.push(key);
      continue;
    }
    const expected = placeholdersOf(baseText);
    if (expected.join("\u0000") !== found.join("\u0000")) mismatched.push({ key, expected, found });
  }
  return { id, missing: missing.sort(), mismatched, unknown: unknown.sort() };
}

/** A language passes only when it translates every key with the same placeholders. */
export function reportFails(report: LanguageReport): boolean {
  return report.missing.length > 0 || report.mismatched.length > 0;
}
