import { currentLocale } from "../../base";

// Languages whose information pages are published under their own address segment.
const PREFIXED: Readonly<Record<string, string>> = {
  "en-US": "en-us",
  "es-ES": "es",
  "fr-FR": "fr",
  "de-DE": "de",
  "it-IT": "it",
  "zh-CN": "zh-cn",
  "ja-JP": "ja",
  "ko-KR": "ko",
};

/** The fairness article in the user's language; British English is the unprefixed page. */
export function fairnessArticlePath(locale = currentLocale()): string {
  const segment = PREFIXED[locale];
  return segment ? `/${segment}/fairness` : "/fairness";
}
