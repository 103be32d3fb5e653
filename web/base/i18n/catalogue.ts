/** One language of the interface. `tag` is the formatting tag handed to `Intl`. */
export interface LanguageMeta {
  readonly id: string;
  readonly label: string;
  readonly nativeName: string;
  readonly segment: string;
  readonly tag: string;
  readonly script: "ltr" | "rtl";
  /** Languages with prerendered pages under their address segment and alternate links. */
  readonly fullCoverage: boolean;
}

type Row = readonly [id: string, label: string, nativeName: string, segment: string];

const FULL_COVERAGE = new Set([
  "en-GB",
  "en-US",
  "es-ES",
  "fr-FR",
  "de-DE",
  "it-IT",
  "zh-CN",
  "ja-JP",
  "ko-KR",
]);
const RIGHT_TO_LEFT = new Set(["ar-SA", "he-IL"]);

// Order matters: it is the picker's order and the order of browser-language matching.
const ROWS: readonly Row[] = [
  ["en-GB", "English (UK)", "English (UK)", "en-gb"],
  ["en-US", "English (US)", "English (US)", "en-us"],
  ["es-ES", "Spanish", "Español", "es"],
  ["fr-FR", "French", "Français", "fr"],
  ["de-DE", "German", "Deutsch", "de"],
  ["it-IT", "Italian", "Italiano", "it"],
  ["pt-BR", "Portuguese (Brazil)", "Português (Brasil)", "pt"],
  ["pt-PT", "Portuguese (Portugal)", "Português (Portugal)", "pt-pt"],
  ["zh-CN", "Chinese", "简体中文", "zh-cn"],
  ["ja-JP", "Japanese", "日本語", "ja"],
  ["ko-KR", "Korean", "한국어", "ko"],
  ["ru-RU", "Russian", "Русский", "ru"],
  ["ar-SA", "Arabic", "العربية", "ar"],
  ["hi-IN", "Hindi", "हिन्दी", "hi"],
  ["nl-NL", "Dutch", "Nederlands", "nl"],
  ["pl-PL", "Polish", "Polski", "pl"],
  ["tr-TR", "Turkish", "Türkçe", "tr"],
  ["vi-VN", "Vietnamese", "Tiếng Việt", "vi"],
  ["th-TH", "Thai", "ไทย", "th"],
  ["id-ID", "Indonesian", "Bahasa Indonesia", "id"],
  ["sv-SE", "Swedish", "Svenska", "sv"],
  ["da-DK", "Danish", "Dansk", "da"],
  ["nb-NO", "Norwegian", "Norsk", "nb"],
  ["fi-FI", "Finnish", "Suomi", "fi"],
  ["cs-CZ", "Czech", "Čeština", "cs"],
  ["uk-UA", "Ukrainian", "Українська", "uk"],
  ["ro-RO", "Romanian", "Română", "ro"],
  ["hu-HU", "Hungarian", "Magyar", "hu"],
  ["el-GR", "Greek", "Ελληνικά", "el"],
  ["he-IL", "Hebrew", "עברית", "he"],
];

export const DEFAULT_LOCALE = "en-GB";
export const LOCALE_STORAGE_KEY = "turnaki:locale:v1";
export const LOCALE_COOKIE = "turnaki_locale";

export const LOCALES: readonly LanguageMeta[] = ROWS.map(([id, label, nativeName, segment]) => ({
  id,
  label,
  nativeName,
  segment,
  tag: id,
  script: RIGHT_TO_LEFT.has(id) ? "rtl" : "ltr",
  fullCoverage: FULL_COVERAGE.has(id),
}));

const byId = new Map(LOCALES.map((meta) => [meta.id, meta]));

/** Address segments that name a language: each segment, each id in lower case, and two aliases. */
const bySegment = new Map<string, LanguageMeta>();
for (const meta of LOCALES) {
  bySegment.set(meta.segment, meta);
  bySegment.set(meta.id.toLowerCase(), meta);
}
bySegment.set("zh-hans", byId.get("zh-CN") as LanguageMeta);
bySegment.set("pt-br", byId.get("pt-BR") as LanguageMeta);

export function isLocaleId(value: unknown): value is string {
  return typeof value === "string" && byId.has(value);
}

export function localeMeta(id: string): LanguageMeta {
  return byId.get(id) ?? (byId.get(DEFAULT_LOCALE) as LanguageMeta);
}

/** The language an address segment names (case-insensitive), if any. */
export function languageForSegment(segment: string): LanguageMeta | undefined {
  return bySegment.get(segment.toLowerCase());
}

/** Every accepted segment with its language id, for the head's boot script. */
export function segmentTable(): Record<string, string> {
  return Object.fromEntries([...bySegment].map(([segment, meta]) => [segment, meta.id]));
}

/** Distinct primary languages of the catalogue (28: two Englishes, two Portugueses). */
export const PRIMARY_LANGUAGE_COUNT = new Set(LOCALES.map((meta) => meta.id.split("-")[0])).size;

/** hreflang codes of the full-coverage languages, as search engines expect them. */
export const HREFLANG_CODES: Readonly<Record<string, string>> = {
  "en-GB": "en-GB",
  "en-US": "en-US",
  "es-ES": "es",
  "fr-FR": "fr",
  "de-DE": "de",
  "it-IT": "it",
  "zh-CN": "zh-CN",
  "ja-JP": "ja",
  "ko-KR": "ko",
};
