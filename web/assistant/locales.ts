// The interface languages Quillo reads and answers in, with the names people type for them.
export const QUILLO_LOCALES = [
  ["en-GB", "English (UK)", "English (UK)"],
  ["en-US", "English (US)", "English (US)"],
  ["es-ES", "Spanish", "Español"],
  ["fr-FR", "French", "Français"],
  ["de-DE", "German", "Deutsch"],
  ["it-IT", "Italian", "Italiano"],
  ["pt-BR", "Portuguese (Brazil)", "Português (Brasil)"],
  ["pt-PT", "Portuguese (Portugal)", "Português (Portugal)"],
  ["zh-CN", "Chinese", "简体中文"],
  ["ja-JP", "Japanese", "日本語"],
  ["ko-KR", "Korean", "한국어"],
  ["ru-RU", "Russian", "Русский"],
  ["ar-SA", "Arabic", "العربية"],
  ["hi-IN", "Hindi", "हिन्दी"],
  ["nl-NL", "Dutch", "Nederlands"],
  ["pl-PL", "Polish", "Polski"],
  ["tr-TR", "Turkish", "Türkçe"],
  ["vi-VN", "Vietnamese", "Tiếng Việt"],
  ["th-TH", "Thai", "ไทย"],
  ["id-ID", "Indonesian", "Bahasa Indonesia"],
  ["sv-SE", "Swedish", "Svenska"],
  ["da-DK", "Danish", "Dansk"],
  ["nb-NO", "Norwegian", "Norsk"],
  ["fi-FI", "Finnish", "Suomi"],
  ["cs-CZ", "Czech", "Čeština"],
  ["uk-UA", "Ukrainian", "Українська"],
  ["ro-RO", "Romanian", "Română"],
  ["hu-HU", "Hungarian", "Magyar"],
  ["el-GR", "Greek", "Ελληνικά"],
  ["he-IL", "Hebrew", "עברית"],
] as const;

export type QuilloLocale = (typeof QUILLO_LOCALES)[number][0];
export const LOCALE_IDS = QUILLO_LOCALES.map(([id]) => id) as [QuilloLocale, ...QuilloLocale[]];

export function isQuilloLocale(value: string): value is QuilloLocale {
  return (LOCALE_IDS as readonly string[]).includes(value);
}
