// Checks the guide texts: every guide in British English, no unknown or empty article in any
// language, and no link to a page the site does not have.
import { LOCALES } from "../base/i18n/catalogue.ts";
import { GUIDES } from "../base/guides/catalogue.ts";
import { linkedPaths } from "./markup.ts";
import { INFO_PAGES } from "./infoPages.ts";

/** The application's pages an article may link to, besides the information pages and guides. */
const APPLICATION_PAGES = new Set([
  "/",
  "/wheelspin",
  "/slots",
  "/spinsheet",
  "/teams",
  "/library",
  "/verify",
]);

export function knownSitePath(path: string): boolean {
  const bare = path.replace(/[?#].*$/, "");
  return (
    APPLICATION_PAGES.has(bare) ||
    INFO_PAGES.some((page) => page.path === bare) ||
    GUIDES.some((guide) => `/guides/${guide.id}` === bare)
  );
}

export interface GuideReport {
  readonly problems: string[];
}

export function checkGuideTexts(
  texts: ReadonlyMap<string, ReadonlyMap<string, string>>,
): GuideReport {
  const problems: string[] = [];
  const ids = new Set(GUIDES.map((guide) => guide.id));
  for (const { id: locale } of LOCALES) {
    const own = texts.get(locale);
    if (!own) {
      problems.push(`${locale}: no guide texts`);
      continue;
    }
    for (const guide of GUIDES) {
      const body = own.get(guide.id);
      if (body === undefined) problems.push(`${locale}: guide ${guide.id} is missing`);
      else if (body.trim() === "") problems.push(`${locale}: guide ${guide.id} is empty`);
    }
    for (const [id, body] of own) {
      if (!ids.has(id)) problems.push(`${locale}: unknown guide ${id}`);
      for (const path of linkedPaths(body)) {
        if (!knownSitePath(path))
          problems.push(`${locale}: guide ${id} links to ${path}, which is not a page`);
      }
    }
  }
  for (const locale of texts.keys()) {
    if (!LOCALES.some((meta) => meta.id === locale))
      problems.push(`${locale}: not a language of the catalogue`);
  }
  return { problems };
}
