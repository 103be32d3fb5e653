// Address shortcuts, offered in the home page's panel (and searchable the same way by anything
// that takes a typed query). Only shortcuts whose page this build has are offered.
import { isBuilt } from "../frame/destinations";

export interface Shortcut {
  readonly id: string;
  readonly address: string;
  readonly categoryKey: string;
  readonly titleKey: string;
  readonly descriptionKey: string;
}

/** Information pages: static pages of their own, always present. */
const STATIC_PAGES: ReadonlySet<string> = new Set(["/about", "/faq"]);

const TOOLS = "menu.shortcut.category.tools";
const LIVE = "menu.shortcut.category.live";
const PAGES = "menu.shortcut.category.pages";
const describe = (name: string) => `menu.shortcut.${name}.description`;

export const SHORTCUTS: readonly Shortcut[] = [
  ["wheel", "/wheelspin", TOOLS, "menu.wheel", "wheel"],
  ["slots", "/slots", TOOLS, "menu.slots", "slots"],
  ["live-wheel", "/wheelspin?live=1", LIVE, "menu.shortcut.liveWheel.title", "liveWheel"],
  ["live-slots", "/slots?live=1", LIVE, "menu.shortcut.liveSlots.title", "liveSlots"],
  ["teams", "/teams", TOOLS, "menu.teams", "teams"],
  ["spin-sheet", "/spinsheet", TOOLS, "menu.spinSheet", "spinSheet"],
  ["templates", "/templates", PAGES, "menu.templates", "templates"],
  ["stats", "/stats", PAGES, "menu.shortcut.stats.title", "stats"],
  ["library", "/library", PAGES, "common.library", "library"],
  ["about", "/about", PAGES, "menu.about", "about"],
  ["faq", "/faq", PAGES, "menu.faq", "faq"],
].map(([id, address, categoryKey, titleKey, name]) => ({
  id: id!,
  address: address!,
  categoryKey: categoryKey!,
  titleKey: titleKey!,
  descriptionKey: describe(name!),
}));

export const isStaticPage = (address: string): boolean => STATIC_PAGES.has(address);

/** Live rooms count as built once their page is; other shortcuts by their own path. */
export function shortcutAvailable(shortcut: Shortcut): boolean {
  if (isStaticPage(shortcut.address)) return true;
  if (shortcut.address.includes("live=1")) return isBuilt("/live");
  return isBuilt(shortcut.address);
}

const MAX_QUERY = 120;

/** A typed query as compared: spaces collapsed, control characters out, at most 120 characters. */
export function normaliseQuery(text: string): string {
  // Tabs and line breaks separate words like spaces; other control characters are dropped.
  return (
    text
      .replace(/\s+/g, " ")
      // eslint-disable-next-line no-control-regex
      .replace(/[\u0000-\u001f\u007f-\u009f]/g, "")
      .trim()
      .slice(0, MAX_QUERY)
      .toLocaleLowerCase()
  );
}

/** The available shortcuts whose id, category, title or description contains the query. */
export function searchShortcuts(
  query: string,
  t: (key: string) => string,
  available: (shortcut: Shortcut) => boolean = shortcutAvailable,
): Shortcut[] {
  const wanted = normaliseQuery(query);
  return SHORTCUTS.filter(available).filter((shortcut) => {
    if (wanted === "") return true;
    const haystack = [
      shortcut.id,
      t(shortcut.categoryKey),
      t(shortcut.titleKey),
      t(shortcut.descriptionKey),
    ];
    return haystack.some((text) => text.toLocaleLowerCase().includes(wanted));
  });
}
