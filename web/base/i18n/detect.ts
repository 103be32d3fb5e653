import { DEFAULT_LOCALE, LOCALES, isLocaleId, languageForSegment } from "./catalogue";
import { stripLanguageSegment } from "./segments";
import { readStoredLocale } from "./storage";

export interface DetectionInput {
  /** The address path. */
  readonly path: string;
  /** The stored choice; null when the key is absent or storage cannot be read. */
  readonly stored: string | null;
  /** The browser's preferred language tags, in order. */
  readonly languages: readonly string[];
}

/** The catalogue language for one browser language tag, if any. */
export function matchBrowserTag(rawTag: string): string | undefined {
  const tag = (rawTag.split(";")[0] ?? "").trim().toLowerCase();
  if (!tag) return undefined;
  const exact = languageForSegment(tag);
  if (exact) return exact.id;
  const primary = tag.split("-")[0] ?? "";
  if (primary === "pt") {
    return tag.includes("pt-pt") || tag.includes("pt-ao") || tag.endsWith("-pt") ? "pt-PT" : "pt-BR";
  }
  return LOCALES.find((meta) => meta.id.toLowerCase().startsWith(`${primary}-`))?.id;
}

/** The language of a visit: address, then the stored choice, then the browser's languages. */
export function detectLocaleFrom(input: DetectionInput): string {
  const fromAddress = stripLanguageSegment(input.path).language;
  if (fromAddress) return fromAddress;
  // A stored value that is not usable still ends detection: the user chose once.
  if (input.stored !== null) return isLocaleId(input.stored) ? input.stored : DEFAULT_LOCALE;
  for (const tag of input.languages) {
    const match = matchBrowserTag(tag);
    if (match) return match;
  }
  return DEFAULT_LOCALE;
}

/** detectLocaleFrom for the current page. */
export function detectLocale(): string {
  const languages = navigator.languages?.length ? navigator.languages : [navigator.language];
  return detectLocaleFrom({
    path: window.location.pathname,
    stored: readStoredLocale(),
    languages,
  });
}
