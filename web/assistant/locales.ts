// The interface languages Quillo reads and answers in. Imported from the catalogue module itself
// (not the base index) so the language core also runs in plain Node, without React.
import { LOCALES } from "../base/i18n/catalogue";

export const QUILLO_LOCALES = LOCALES;

export type QuilloLocale =
  | "en-GB"
  | "en-US"
  | "es-ES"
  | "fr-FR"
  | "de-DE"
  | "it-IT"
  | "pt-BR"
  | "pt-PT"
  | "zh-CN"
  | "ja-JP"
  | "ko-KR"
  | "ru-RU"
  | "ar-SA"
  | "hi-IN"
  | "nl-NL"
  | "pl-PL"
  | "tr-TR"
  | "vi-VN"
  | "th-TH"
  | "id-ID"
  | "sv-SE"
  | "da-DK"
  | "nb-NO"
  | "fi-FI"
  | "cs-CZ"
  | "uk-UA"
  | "ro-RO"
  | "hu-HU"
  | "el-GR"
  | "he-IL";

export const LOCALE_IDS = LOCALES.map((l) => l.id) as [QuilloLocale, ...QuilloLocale[]];

export function isQuilloLocale(value: string): value is QuilloLocale {
  return (LOCALE_IDS as readonly string[]).includes(value);
}
