// The static site's pages, written out at build time in every language they are published in:
// the information pages in the nine full-coverage languages, the guides in all 30. Each page also
// carries its texts' keys, so the small page script can translate it into a language that has no
// page of its own.
import { DEFAULT_LOCALE, HREFLANG_CODES, LOCALES, localeMeta } from "../base/i18n/catalogue.ts";
import { isLocalisable, localisedPath } from "../base/i18n/segments.ts";
import {
  GUIDES,
  GUIDE_CATEGORIES,
  guideCategoryKey,
  guidePath,
  guideSummaryKey,
  guideTitleKey,
  type Guide,
} from "../base/guides/catalogue.ts";
import { escapeHtml, renderMarkup } from "./markup.ts";

export type Lookup = (key: string) => string;

export interface SiteSettings {
  /** The public web site's origin, for canonical and alternate links. */
  readonly origin: string;
  /** The operator's contact address, or empty when the build names none. */
  readonly contactAddress: string;
  /** A version mark for the shared files, so a release fetches them afresh. */
  readonly version: string;
}

/** One information page: its path, its title key and its main content built from keys. */
export interface InfoPage {
  readonly path: string;
  readonly titleKey: string;
  readonly descriptionKey: string;
  /** The page's main content; `text(key)` writes a translated, keyed element's inner text. */
  readonly main: (text: Lookup, link: (path: string) => string, settings: SiteSettings) => string;
  /** A small script of the page's own, besides the translator. */
  readonly script?: string;
}

export const FULL_COVERAGE_LOCALES: readonly string[] = LOCALES.filter(
  (meta) => meta.fullCoverage,
).map((meta) => meta.id);
export const ALL_LOCALES: readonly string[] = LOCALES.map((meta) => meta.id);

/**
 * The languages a page is published in: every guide in all 30, the rest in the nine, and a page
 * whose address never carries a language (downloads) once, translated by its script.
 */
export function publishedLocales(path: string): readonly string[] {
  if (!isLocalisable(path)) return [DEFAULT_LOCALE];
  return path.startsWith("/guides/") ? ALL_LOCALES : FULL_COVERAGE_LOCALES;
}

/** The address of `path` in `locale`. The British English fairness page is the bare one. */
export function twinAddress(path: string, locale: string): string {
  if (path === "/fairness" && locale === DEFAULT_LOCALE) return path;
  return localisedPath(path, locale);
}

/** The file of a page's address: "/fr/guides/x" → "fr/guides/x/index.html". */
export function pageFile(address: string): string {
  return `${address.replace(/^\/+|\/+$/g, "")}/index.html`;
}

const HEADER_LINKS: ReadonlyArray<readonly [string, string]> = [
  ["/fairness", "menu.fairness"],
  ["/explore", "menu.guides"],
  ["/about", "menu.about"],
  ["/faq", "menu.faq"],
  ["/downloads", "menu.downloads"],
];

const FOOTER_LINKS: ReadonlyArray<readonly [string, string]> = [
  ["/explore", "menu.guides"],
  ["/contact", "menu.contact"],
  ["/privacy", "menu.privacy"],
  ["/terms", "menu.terms"],
];

/** A keyed element: translated text now, its key for the page script. */
export function keyed(tag: string, key: string, t: Lookup, attributes = ""): string {
  return `<${tag}${attributes} data-i18n="${escapeHtml(key)}">${escapeHtml(t(key))}</${tag}>`;
}

interface ShellOptions {
  readonly locale: string;
  readonly path: string;
  readonly t: Lookup;
  readonly settings: SiteSettings;
  readonly titleKey: string;
  readonly descriptionKey: string;
  readonly main: string;
  readonly script?: string;
}

function languageLinks(path: string, current: string): string {
  const items = publishedLocales(path).map((id) => {
    const meta = localeMeta(id);
    const currentMark = id === current ? ' aria-current="true"' : "";
    return `<li><a href="${twinAddress(path, id)}" hreflang="${id}" lang="${id}"${currentMark}>${escapeHtml(meta.nativeName)}</a></li>`;
  });
  return `<ul class="info-languages">${items.join("")}</ul>`;
}

/** A whole page: head with its language marks and alternates, header, main, languages, footer. */
export function pageShell(options: ShellOptions): string {
  const { locale, path, t, settings } = options;
  const meta = localeMeta(locale);
  const link = (target: string) => localisedPath(target, locale);
  const alternates = [
    `<link rel="alternate" hreflang="x-default" href="${settings.origin}${path}" />`,
    ...FULL_COVERAGE_LOCALES.filter(() => isLocalisable(path)).map(
      (id) =>
        `<link rel="alternate" hreflang="${HREFLANG_CODES[id]}" href="${settings.origin}${twinAddress(path, id)}" />`,
    ),
  ];
  const twins = publishedLocales(path).join(" ");
  const v = escapeHtml(settings.version);
  const nav = (links: ReadonlyArray<readonly [string, string]>) =>
    links.map(([target, key]) => keyed("a", key, t, ` href="${link(target)}"`)).join("\n        ");
  return `<!doctype html>
<html lang="${locale}" dir="ltr" data-locale="${locale}" data-script="${meta.script}" data-i18n-auto data-prerendered="${locale}" data-twins="${twins}">
  <head>
    <meta charset="utf-8" />
    <meta name="viewport" content="width=device-width, initial-scale=1" />
    <meta name="theme-color" content="#151854" />
    <script src="/locale-boot.js"></script>
    ${keyed("title", options.titleKey, t)}
    <meta name="description" content="${escapeHtml(t(options.descriptionKey))}" data-i18n-content="${escapeHtml(options.descriptionKey)}" />
    <link rel="canonical" href="${settings.origin}${twinAddress(path, locale)}" />
    ${alternates.join("\n    ")}
    <link rel="icon" href="/favicon.ico" />
    <link rel="stylesheet" href="/static-theme.css?v=${v}" />
    <script type="module" src="/i18n-static.js?v=${v}"></script>${options.script ? `\n    <script type="module" src="${options.script}?v=${v}"></script>` : ""}
  </head>
  <body>
    <header class="info-top">
      <a class="info-brand" href="${link("/")}"><img src="/icons.svg" alt="" width="32" height="32" />Turnaki</a>
      <nav ${`aria-label="Turnaki"`}>
        ${nav(HEADER_LINKS)}
      </nav>
    </header>
    <main class="info-main" id="main">
${options.main}
    </main>
    <footer class="info-foot">
      <nav class="info-foot-links" aria-labelledby="info-foot-label">
        ${keyed("h2", "home.footerLabel", t, ' id="info-foot-label" class="info-foot-label"')}
        ${nav(FOOTER_LINKS)}
      </nav>
      ${
        isLocalisable(path)
          ? `<nav aria-labelledby="info-languages-label">
        ${keyed("h2", "common.language", t, ' id="info-languages-label" class="info-foot-label"')}
        ${languageLinks(path, locale)}
      </nav>`
          : ""
      }
      ${keyed("a", "home.startWheel", t, ` class="button" href="${link("/wheelspin")}"`)}
    </footer>
  </body>
</html>
`;
}

/** Cards of keyed title and body pairs, the information pages' usual section. */
export function cards(t: Lookup, pairs: ReadonlyArray<readonly [string, string]>): string {
  return pairs
    .map(
      ([title, body]) =>
        `      <section class="card">${keyed("h2", title, t)}${keyed("p", body, t)}</section>`,
    )
    .join("\n");
}

export function heading(t: Lookup, titleKey: string, ledeKey?: string): string {
  return [
    `      ${keyed("h1", titleKey, t)}`,
    ledeKey ? `      ${keyed("p", ledeKey, t, ' class="lede"')}` : "",
  ]
    .filter(Boolean)
    .join("\n");
}

function guideCard(guide: Guide, t: Lookup, link: (path: string) => string): string {
  return `<li class="guide-card" data-guide="${guide.id}"><a href="${link(guidePath(guide.id))}">${keyed("span", guideTitleKey(guide.id), t, ' class="guide-card-title"')}</a>${keyed("p", guideSummaryKey(guide.id), t)}</li>`;
}

/** /explore: every guide by category, with a search field that filters them in place. */
export const EXPLORE_PAGE: InfoPage = {
  path: "/explore",
  titleKey: "info.explore.title",
  descriptionKey: "info.explore.lede",
  script: "/explore-search.js",
  main: (t, link) => {
    const sections = GUIDE_CATEGORIES.map((category) => {
      const guides = GUIDES.filter((guide) => guide.category === category);
      return `      <section class="guide-category" data-category="${category}" aria-labelledby="category-${category}">
        ${keyed("h2", guideCategoryKey(category), t, ` id="category-${category}"`)}
        <ul class="guide-list">${guides.map((guide) => guideCard(guide, t, link)).join("")}</ul>
      </section>`;
    });
    return `${heading(t, "menu.guides", "info.explore.lede")}
      <form class="guide-search" role="search">
        ${keyed("label", "info.explore.search", t, ' for="guide-search"')}
        <input id="guide-search" type="search" autocomplete="off" />
      </form>
      <p class="guide-status" id="guide-status" role="status" aria-live="polite"></p>
      ${keyed("span", "info.explore.count", t, ' id="guide-count-text" hidden')}
      ${keyed("span", "info.explore.none", t, ' id="guide-none-text" hidden')}
${sections.join("\n")}`;
  },
};

/** /downloads: what the site's downloads folder holds (filled in by its script), and the source. */
export const DOWNLOADS_PAGE: InfoPage = {
  path: "/downloads",
  titleKey: "info.downloads.title",
  descriptionKey: "menu.desktopPromoBody",
  script: "/downloads-list.js",
  main: (t) =>
    `${heading(t, "info.downloads.heading", "menu.desktopPromoBody")}
      <section class="card" id="download-package" hidden>${keyed("h2", "info.downloads.packageTitle", t)}${keyed("p", "info.downloads.packageBody", t)}<ul class="download-list" id="download-files"></ul></section>
      ${keyed("span", "info.downloads.size", t, ' id="download-size-text" hidden')}
      ${keyed("span", "info.downloads.checksum", t, ' id="download-checksum-text" hidden')}
      ${keyed("p", "info.downloads.none", t, ' id="download-none"')}
      <section class="card">${keyed("h2", "info.downloads.linuxTitle", t)}${keyed("p", "info.downloads.linuxBody", t)}<pre>make run</pre>${keyed("p", "info.downloads.installBody", t)}</section>
${cards(t, [["info.downloads.sameTitle", "info.downloads.sameBody"]])}`,
};

export const PRIVACY_PAGE: InfoPage = {
  path: "/privacy",
  titleKey: "info.privacy.title",
  descriptionKey: "info.privacy.lede",
  main: (t) =>
    `${heading(t, "menu.privacy", "info.privacy.lede")}
${cards(t, [
  ["info.privacy.deviceTitle", "info.privacy.deviceBody"],
  ["info.privacy.accountTitle", "info.privacy.accountBody"],
  ["info.privacy.usTitle", "info.privacy.usBody"],
  ["info.privacy.providerTitle", "info.privacy.providerBody"],
  ["info.privacy.controlTitle", "info.privacy.controlBody"],
])}`,
};

export const TERMS_PAGE: InfoPage = {
  path: "/terms",
  titleKey: "info.terms.title",
  descriptionKey: "info.terms.lede",
  main: (t) =>
    `${heading(t, "menu.terms", "info.terms.lede")}
${cards(t, [
  ["info.terms.useTitle", "info.terms.useBody"],
  ["info.terms.drawsTitle", "info.terms.drawsBody"],
  ["info.terms.contentTitle", "info.terms.contentBody"],
  ["info.terms.serverTitle", "info.terms.serverBody"],
  ["info.terms.warrantyTitle", "info.terms.warrantyBody"],
])}`,
};

/** A plain e-mail address, or nothing: the contact page shows no address it cannot trust. */
export function cleanContactAddress(value: string | undefined): string {
  const address = (value ?? "").trim();
  return /^[^\s@<>"'()]+@[^\s@<>"'()]+\.[^\s@<>"'()]+$/.test(address) ? address : "";
}

export const CONTACT_PAGE: InfoPage = {
  path: "/contact",
  titleKey: "info.contact.title",
  descriptionKey: "info.contact.lede",
  main: (t, link, settings) => {
    const address = settings.contactAddress
      ? `<p class="contact-address"><a href="mailto:${escapeHtml(settings.contactAddress)}">${escapeHtml(settings.contactAddress)}</a></p>`
      : keyed("p", "info.contact.noAddress", t, ' class="contact-address"');
    return `${heading(t, "menu.contact", "info.contact.lede")}
      <section class="card">${keyed("h2", "info.contact.addressTitle", t)}${keyed("p", "info.contact.addressBody", t)}${address}</section>
${cards(t, [
  ["info.contact.helpTitle", "info.contact.helpBody"],
  ["info.contact.bugTitle", "info.contact.bugBody"],
])}
      <p><a href="${link("/faq")}" data-i18n="menu.faq">${escapeHtml(t("menu.faq"))}</a> · <a href="${link("/explore")}" data-i18n="menu.guides">${escapeHtml(t("menu.guides"))}</a></p>`;
  },
};

export interface GuideBody {
  /** The article's markup, or undefined when this language has no text of it yet. */
  readonly own: string | undefined;
  /** The British English article, shown (and marked as English) in its place. */
  readonly base: string;
}

/** A guide article: title, summary, body, and the other guides of its category. */
export function guidePage(
  guide: Guide,
  body: GuideBody,
  locale: string,
  t: Lookup,
  settings: SiteSettings,
): string {
  const link = (target: string) => localisedPath(target, locale);
  const related = GUIDES.filter(
    (other) => other.category === guide.category && other.id !== guide.id,
  );
  const article =
    body.own !== undefined
      ? renderMarkup(body.own, link)
      : `${keyed("p", "guide.untranslated", t, ' class="guide-note"')}\n<div lang="${DEFAULT_LOCALE}">${renderMarkup(body.base, link)}</div>`;
  const main = `      <nav class="guide-crumbs" aria-label="${escapeHtml(t("menu.guides"))}" data-i18n-aria-label="menu.guides"><a href="${link("/explore")}" data-i18n="menu.guides">${escapeHtml(t("menu.guides"))}</a> › ${keyed("span", guideCategoryKey(guide.category), t)}</nav>
      <article class="guide">
        ${keyed("h1", guideTitleKey(guide.id), t)}
        ${keyed("p", guideSummaryKey(guide.id), t, ' class="lede"')}
${article}
      </article>
      <section class="guide-related" aria-labelledby="guide-related">
        ${keyed("h2", "guide.related", t, ' id="guide-related"')}
        <ul class="guide-list">${related.map((other) => guideCard(other, t, link)).join("")}</ul>
      </section>`;
  return pageShell({
    locale,
    path: guidePath(guide.id),
    t,
    settings,
    titleKey: guideTitleKey(guide.id),
    descriptionKey: guideSummaryKey(guide.id),
    main,
  });
}
