// Writes the static site's pages for the production build: every information page in the nine
// full-coverage languages (the bare address in British English), every guide in all 30.
import { readdirSync, readFileSync } from "node:fs";
import { DEFAULT_LOCALE } from "../base/i18n/catalogue.ts";
import { GUIDES, guidePath } from "../base/guides/catalogue.ts";
import { localisedPath } from "../base/i18n/segments.ts";
import { INFO_PAGES } from "./infoPages.ts";
import { parseGuideFile } from "./markup.ts";
import {
  ALL_LOCALES,
  guidePage,
  pageFile,
  pageShell,
  publishedLocales,
  twinAddress,
  type SiteSettings,
} from "./pages.ts";

type Flat = Readonly<Record<string, string>>;

export interface SiteFile {
  readonly fileName: string;
  readonly source: string;
}

/** Each language's guide articles, from `dir`/<language>.txt (a language without a file has none). */
export function readGuideTexts(dir: string): Map<string, Map<string, string>> {
  const texts = new Map<string, Map<string, string>>();
  for (const name of readdirSync(dir)) {
    const match = /^([a-z]{2}-[A-Z]{2})\.txt$/.exec(name);
    if (match) texts.set(match[1]!, parseGuideFile(readFileSync(`${dir}/${name}`, "utf8")));
  }
  return texts;
}

/** A language's lookup: its own text, else British English; a text British English lacks stops the build. */
function lookup(dictionaries: ReadonlyMap<string, Flat>, locale: string): (key: string) => string {
  const own = dictionaries.get(locale) ?? {};
  const base = dictionaries.get(DEFAULT_LOCALE) ?? {};
  return (key) => {
    const text = own[key] ?? base[key];
    if (text === undefined)
      throw new Error(`the static pages use ${key}, which British English lacks`);
    return text;
  };
}

export function buildSite(
  dictionaries: ReadonlyMap<string, Flat>,
  guideTexts: ReadonlyMap<string, ReadonlyMap<string, string>>,
  settings: SiteSettings,
): SiteFile[] {
  const files = new Map<string, SiteFile>();
  const emit = (address: string, source: string) => {
    const fileName = pageFile(address);
    files.set(fileName, { fileName, source });
  };
  for (const page of INFO_PAGES) {
    for (const locale of publishedLocales(page.path)) {
      const t = lookup(dictionaries, locale);
      const html = pageShell({
        locale,
        path: page.path,
        t,
        settings,
        titleKey: page.titleKey,
        descriptionKey: page.descriptionKey,
        main: page.main(t, (target) => twinAddress(target, locale), settings),
        ...(page.script ? { script: page.script } : {}),
      });
      emit(localisedPath(page.path, locale), html);
      if (locale === DEFAULT_LOCALE) emit(page.path, html);
    }
  }
  const base = guideTexts.get(DEFAULT_LOCALE);
  for (const guide of GUIDES) {
    const baseText = base?.get(guide.id);
    if (baseText === undefined) throw new Error(`guide ${guide.id} has no British English text`);
    for (const locale of ALL_LOCALES) {
      const own = guideTexts.get(locale)?.get(guide.id);
      const html = guidePage(
        guide,
        { own, base: baseText },
        locale,
        lookup(dictionaries, locale),
        settings,
      );
      emit(localisedPath(guidePath(guide.id), locale), html);
      if (locale === DEFAULT_LOCALE) emit(guidePath(guide.id), html);
    }
  }
  return [...files.values()];
}
