// Opening pages and tools.
import type { Destination } from "../../plan/steps";
import { type QuilloLocale } from "../../locales";
import { fold } from "../../understanding/text";
import { PHRASES } from "../phrases";
import { navigation } from "../results";
import { lower, rx, type Rule } from "./kit";

const PAGE_WORDS: [Destination, string][] = [
  ["wheel", "wheel spin|the wheel|wheel|spinner|wheelspin|wheel page"],
  ["slots", "slots|slot reels|slot machine|reels|the slots"],
  ["spinSheet", "spin sheets?|spinsheets?|sheets?|the sheets?"],
  ["teams", "teams|team picker|team generator|the teams"],
  ["templates", "templates|template gallery|the templates"],
  [
    "library",
    "library|my library|saved tools|my saved tools|saved wheels|my saved wheels|saves|my saves|saved items",
  ],
  ["guides", "guides|the guides|explore"],
  ["home", "home|home page|homepage|menu|main menu|start page"],
  ["help", "faq|the faq|help page|help centre|help center"],
  ["account", "account|my account|profile|my profile|account settings page"],
  ["shares", "share links|my share links|shares|my shares|shared links"],
  ["about", "about|about page|about us"],
  ["contact", "contact|contact page|contact us"],
  ["privacy", "privacy|privacy policy|privacy page"],
  ["terms", "terms|terms of service|terms and conditions|terms page"],
  ["downloads", "downloads?|download page|the desktop app|desktop app|the windows app|windows app"],
];
const NAV_VERB =
  "(?:open|go to|goto|navigate to|take me to|switch to|show me|show|launch|bring up|head to|visit|bring me to|get me to)";
const PAGE_RULES: [Destination, RegExp][] = PAGE_WORDS.map(([d, words]) => [
  d,
  rx(
    `^(?:${NAV_VERB}\\s+)?(?:the\\s+|my\\s+)?(?:${words})(?:\\s+(?:page|tool|screen|section|tab))?(?:\\s+please)?$`,
  ),
]);
const DOWNLOAD_PHRASES =
  /^(?:download the desktop app|get the windows app|download the app|get the desktop app)$/;

const compact = (s: string) => fold(s).replace(/\s+/g, "");
const destinationCache = new Map<QuilloLocale, Map<string, Destination>>();

/** Every way the language's phrase table opens a tool, folded and without spaces. */
function localeDestinations(locale: QuilloLocale): Map<string, Destination> {
  let map = destinationCache.get(locale);
  if (map) return map;
  map = new Map();
  const table = PHRASES[locale];
  for (const phrase of [table.openWheel, ...(table.openAliases ?? [])])
    map.set(compact(phrase), "wheel");
  const open = table.open;
  const tools: [Destination, string][] = [
    ["wheel", table.tools.wheel],
    ["slots", table.tools.slots],
    ["spinSheet", table.tools.sheets],
    ["teams", table.tools.teams],
  ];
  for (const [d, name] of tools) {
    for (const form of [name, `${open}${name}`, `${name}${open}`]) {
      if (!map.has(compact(form))) map.set(compact(form), d);
    }
  }
  destinationCache.set(locale, map);
  return map;
}

function localeDestination(t: string, locale: QuilloLocale): Destination | null {
  // Japanese and Korean put the verb last, often after an object particle.
  const key = compact(t.replace(/[.!?。！？]+$/, "")).replace(/[をを을를]/g, "");
  return localeDestinations(locale).get(key) ?? localeDestinations(locale).get(compact(t)) ?? null;
}

export const navigate: Rule = (t, ctx) => {
  const l = lower(t)
    .replace(/[.!]+$/, "")
    .trim();
  if (DOWNLOAD_PHRASES.test(l)) return navigation("downloads", ctx);
  for (const [d, pattern] of PAGE_RULES) if (pattern.test(l)) return navigation(d, ctx);
  const local = localeDestination(t, ctx.locale);
  return local ? navigation(local, ctx) : null;
};
