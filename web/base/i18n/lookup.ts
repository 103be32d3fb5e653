import base from "../../i18n/en-GB.json";

/** A flat dictionary: dotted key → text with `{name}` placeholders. */
export type Dictionary = Readonly<Record<string, string>>;
export type TextParams = Readonly<Record<string, string | number>>;

export const BASE_LOCALE = "en-GB";
export const baseDictionary: Dictionary = base;

/** Replaces every `{name}` of each parameter with its value. */
export function fillPlaceholders(text: string, params?: TextParams): string {
  if (!params) return text;
  let out = text;
  for (const [name, value] of Object.entries(params)) {
    out = out.split(`{${name}}`).join(String(value));
  }
  return out;
}

const pluralRulesByTag = new Map<string, Intl.PluralRules>();

function pluralRules(tag: string): Intl.PluralRules {
  let rules = pluralRulesByTag.get(tag);
  if (!rules) {
    rules = new Intl.PluralRules(tag);
    pluralRulesByTag.set(tag, rules);
  }
  return rules;
}

/** Text of `key` in `dict`, else in the base dictionary, else the key itself. */
export function lookupText(dict: Dictionary, key: string, params?: TextParams): string {
  return fillPlaceholders(dict[key] ?? baseDictionary[key] ?? key, params);
}

/** Plural lookup: the count's CLDR category, then `.other`, then the base `.other`, then the key. */
export function lookupPlural(
  dict: Dictionary,
  tag: string,
  key: string,
  count: number,
  params?: TextParams,
): string {
  const category = pluralRules(tag).select(count);
  const text =
    dict[`${key}.${category}`] ?? dict[`${key}.other`] ?? baseDictionary[`${key}.other`] ?? key;
  return fillPlaceholders(text, { count, ...params });
}
