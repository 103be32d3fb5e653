// Surface grammars: templates, library, account, guides, live rooms, share links and shortcuts.
// The surface comes from words in the text, else from the page on screen.
import { planStep, type PlanStep } from "../plan/plan";
import type { ParseContext, ParseResult } from "./results";
import { plan } from "./build";
import { findLocale } from "./clause";
import { SHORTCUT_IDS } from "../plan/steps";

type Surface = "templates" | "library" | "account" | "guides" | "live" | "share" | "shortcuts";

const lower = (text: string) =>
  text
    .toLowerCase()
    .replace(/[’ʼ‘`]/g, "'")
    .replace(/[.!]+$/, "")
    .trim();

function surfaceOf(l: string, route: string): Surface | null {
  if (/\btemplates?\b/.test(l)) return "templates";
  if (/\bshortcuts?\b/.test(l)) return "shortcuts";
  if (/\bshare links?\b|\bshares?\b|\bshareable\b/.test(l)) return "share";
  if (/\blive\b|\broom\b|\bchat message\b/.test(l)) return "live";
  if (/\bguides?\b|\btutorials?\b/.test(l)) return "guides";
  if (/\blibrary\b|\bsaved (?:items|wheels|tools)\b/.test(l)) return "library";
  if (
    /\b(?:account|profile|sign out|log (?:me )?out|display name|dark mode|light mode|theme|go dark|go light|who am i)\b/.test(
      l,
    )
  )
    return "account";
  const path = route.toLowerCase();
  if (path.startsWith("/templates")) return "templates";
  if (path.startsWith("/library")) return "library";
  if (path.startsWith("/explore")) return "guides";
  if (path.startsWith("/profile")) return "account";
  if (path.startsWith("/shares")) return "share";
  if (path.includes("live")) return "live";
  return null;
}

const queryAfter = (text: string, words: string) =>
  new RegExp(`\\b(?:${words})\\s+(.+)$`, "i").exec(text)?.[1]?.trim().slice(0, 120);

function templates(t: string, l: string): PlanStep[] | null {
  if (
    !/\b(?:list|show|search|find|view|get|browse)\b|\bwhat is\b|\bare there\b|\bavailable\b|^templates$/.test(
      l,
    )
  )
    return null;
  const query =
    queryAfter(t, "for|about|matching") ?? /search (?:the )?templates (?:for )?(.+)$/i.exec(t)?.[1];
  const args: Record<string, unknown> = {};
  if (query && !/^(?:me|us)$/.test(query)) args.query = query;
  return [planStep("listTemplates", args)];
}

function library(t: string, l: string): PlanStep[] | null {
  if (/\b(?:count|how many)\b/.test(l)) return [planStep("getLibraryCounts")];
  if (!/\b(?:list|show|view|get|what|browse|find|search)\b|^library$|^my library$/.test(l))
    return null;
  const type = /\bslots?\b|\breels?\b/.test(l)
    ? "slot"
    : /\bsheets?\b/.test(l)
      ? "sheet"
      : /\bwheels?\b/.test(l)
        ? "wheel"
        : "all";
  const query = queryAfter(t, "called|named|for|matching");
  return [planStep("listLibraryItems", { type, ...(query ? { query } : {}) })];
}

function account(t: string, l: string): PlanStep[] | null {
  if (/\bsign (?:me )?out\b|\blog (?:me )?out\b/.test(l)) return [planStep("signOut")];
  if (/\bdelete\b.*\baccount\b/.test(l)) return [planStep("openAccountDeletionFlow")];
  const theme =
    /\b(dark|light)(?: mode| theme)?\b|\bgo (dark|light)\b|\btheme to (dark|light)\b/.exec(l);
  if (theme && /\b(?:mode|theme|go|switch|turn|use|set)\b/.test(l)) {
    return [planStep("setTheme", { theme: theme[1] ?? theme[2] ?? theme[3] })];
  }
  const language = /\blanguage\b.*?\b(?:to|in)\s+(.+)$/i.exec(t);
  if (language) {
    const locale = findLocale(language[1]!);
    return locale ? [planStep("setPreferredLocale", { locale })] : null;
  }
  const name = /\b(?:set|change|update)\s+my\s+display\s+name\s+to\s+(.+)$/i.exec(t);
  if (name) return [planStep("updateProfileDisplayName", { displayName: name[1]!.trim() })];
  if (/\bwho am i\b|\bsummary\b|\bmy profile\b/.test(l)) return [planStep("getProfileSummary")];
  if (/\bsettings\b/.test(l)) return [planStep("openAccountSettings")];
  return null;
}

const GUIDE_FILLER = new Set(
  "a an the my open read show guide guides please can you want to me about on for how i".split(" "),
);

function guides(t: string, l: string, ctx: ParseContext): PlanStep[] | null {
  const recommend = /\brecommend (?:a |me a )?guides? (?:about|on|for) (.+)$/i.exec(t);
  if (recommend) return [planStep("recommendGuide", { topic: recommend[1]!.trim().slice(0, 120) })];
  const search = /\b(?:search|find) (?:the )?guides? (?:for|about) (.+)$/i.exec(t);
  if (search) return [planStep("searchGuides", { query: search[1]!.trim().slice(0, 120) })];
  if (/^(?:list|show)(?: me)?(?: all)? (?:the )?guides$|^list guides$/.test(l))
    return [planStep("searchGuides")];
  const words = l.split(/[^\p{L}\p{N}]+/u).filter((w) => w && !GUIDE_FILLER.has(w));
  if (words.length > 0) {
    const matches = ctx.recentGuideIds.filter((id) => {
      const parts = id.split("-");
      return words.every((w) => parts.includes(w)) || parts.every((p) => words.includes(p));
    });
    if (matches.length === 1) return [planStep("openGuide", { guideId: matches[0] })];
  }
  return null;
}

function live(t: string, l: string): PlanStep[] | null {
  const join = /\bjoin\b.*?\b([A-Z0-9]{6})\b/.exec(t);
  if (join) return [planStep("joinLiveRoom", { roomCode: join[1] })];
  if (/\bstatus\b|\bwhat'?s happening\b/.test(l)) return [planStep("getLiveRoomStatus")];
  if (/\bcopy\b.*\bcode\b/.test(l)) return [planStep("copyLiveRoomCode")];
  if (/\bleave\b/.test(l)) return [planStep("leaveLiveRoom")];
  if (/\bclose\b.*\broom\b|\bend\b.*\broom\b/.test(l)) return [planStep("closeLiveRoom")];
  const message = /\bsend (?:a )?(?:chat )?message (?:saying|that says) (.+)$/i.exec(t);
  if (message) return [planStep("sendLiveChatMessage", { text: message[1]!.trim().slice(0, 280) })];
  if (
    /\b(?:create|start|host|open) (?:a |an )?(?:new )?(?:(single|multi) )?(?:live )?room\b/.test(
      l,
    ) &&
    !/\bset ?up\b/.test(l)
  ) {
    return [planStep("createLiveRoom", { mode: /\bmulti\b/.test(l) ? "multi" : "single" })];
  }
  if (/\bstart the configured (?:draw|spin)\b|\bspin\b/.test(l))
    return [planStep("startLiveConfiguredSpin")];
  if (/\bset ?up\b|\bopen live\b|^live$/.test(l)) return [planStep("openLiveRoomSetup")];
  return null;
}

function share(l: string, ctx: ParseContext): PlanStep[] | null {
  if (/^(?:explain|how|what)\b/.test(l)) return [planStep("explainShareLinks")];
  if (/\b(?:list|show|view|get)\b.*\b(?:links|shares)\b/.test(l))
    return [planStep("listShareLinks")];
  if (/\bcopy\b/.test(l)) {
    return [
      planStep("copyShareLink", {
        target: /\bshort\b/.test(l) ? "current-short" : "current-local",
      }),
    ];
  }
  if (/\b(?:create|make|generate|new)\b/.test(l)) {
    const route = ctx.route.toLowerCase();
    const item =
      /\b(?:slots|reels)\b/.test(l) || route.startsWith("/slots")
        ? "slots-current"
        : /\bwheel\b/.test(l) || route.startsWith("/wheelspin")
          ? "wheel-current"
          : null;
    if (!item) return null;
    const args = {
      itemAlias: item,
      includeHistory: /\b(?:with|include) history\b/.test(l),
      includeDesign: !/\b(?:without|exclude) design\b/.test(l),
    };
    return [
      planStep(
        /\b(?:short|public)\b/.test(l) ? "createShortShareLink" : "createLocalShareLink",
        args,
      ),
    ];
  }
  if (/\b(?:can|shareable|check)\b/.test(l)) return [planStep("getCurrentShareability")];
  return null;
}

const SHORTCUT_WORDS: [string, RegExp][] = [
  ["live-wheel", /\blive wheel\b/],
  ["live-slots", /\blive slots\b/],
  ["spin-sheet", /\bspin sheets?\b|\bsheets\b/],
  ["slots", /\bslots\b|\breels\b/],
  ["teams", /\bteams\b/],
  ["templates", /\btemplates\b/],
  ["stats", /\bstats\b|\btotals\b/],
  ["library", /\blibrary\b|\bsaved\b/],
  ["about", /\babout\b/],
  ["faq", /\bfaq\b|\bhelp\b/],
  ["wheel", /\bwheel\b/],
];

function shortcuts(t: string, l: string): PlanStep[] | null {
  if (/\b(?:close|hide|dismiss)\b/.test(l)) return [planStep("closeShortcutPanel")];
  if (/\b(?:search|find|filter)\b/.test(l)) {
    const query = queryAfter(t, "for|about|matching");
    return [planStep("searchShortcuts", query ? { query } : {})];
  }
  const rest = l.replace(/\bshortcuts?\b/g, " ");
  const named = SHORTCUT_WORDS.find(([, p]) => p.test(rest))?.[0];
  if (named && (SHORTCUT_IDS as readonly string[]).includes(named)) {
    if (/\b(?:activate|launch|use|run)\b/.test(l))
      return [planStep("activateShortcut", { shortcutId: named })];
    if (/\b(?:explain|describe|what does)\b/.test(l))
      return [planStep("explainShortcut", { shortcutId: named })];
  }
  if (/\b(?:open|show|view)\b/.test(l)) return [planStep("openShortcutPanel")];
  return null;
}

/** The surface grammar for a text, or null when no surface reads it. */
export function parseSurface(text: string, ctx: ParseContext): ParseResult | null {
  const l = lower(text);
  const surface = surfaceOf(l, ctx.route);
  if (!surface) return null;
  let steps: PlanStep[] | null;
  if (surface === "templates") steps = templates(text, l);
  else if (surface === "library") steps = library(text, l);
  else if (surface === "account") steps = account(text, l);
  else if (surface === "guides") steps = guides(text, l, ctx);
  else if (surface === "live") steps = live(text, l);
  else if (surface === "share") steps = share(l, ctx);
  else steps = shortcuts(text, l);
  return steps ? plan(steps) : null;
}

const ORDINAL: Record<string, number> = {
  first: 1,
  second: 2,
  third: 3,
  fourth: 4,
  fifth: 5,
  sixth: 6,
  "1st": 1,
  "2nd": 2,
  "3rd": 3,
  "4th": 4,
  "5th": 5,
  "6th": 6,
};

/** "open the second one", "read #3", "the last guide", "open that" after a guide list. */
export function guideByPosition(text: string, ctx: ParseContext): ParseResult | null {
  const ids = ctx.recentGuideIds;
  if (ids.length === 0) return null;
  const l = lower(text);
  let index: number | null = null;
  const ord =
    /^(?:open|read|show)?\s*(?:me\s+)?(?:the\s+)?(first|second|third|fourth|fifth|sixth|1st|2nd|3rd|4th|5th|6th)(?:\s+(?:one|guide))?$/.exec(
      l,
    );
  const num = /^(?:open|read|show)\s+#?(\d{1,2})$|^#(\d{1,2})$/.exec(l);
  if (ord) index = ORDINAL[ord[1]!]! - 1;
  else if (num) index = Number(num[1] ?? num[2]) - 1;
  else if (/^(?:open|read|show)?\s*(?:the\s+)?last(?:\s+(?:one|guide))?$/.test(l))
    index = ids.length - 1;
  else if (/^(?:open|read) (?:that|it)$/.test(l) && ids.length === 1) index = 0;
  if (index === null || index < 0 || index >= ids.length) return null;
  return plan([planStep("openGuide", { guideId: ids[index] })]);
}
