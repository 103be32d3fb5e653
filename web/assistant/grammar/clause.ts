// The single-clause grammar: one everyday request, read against the screen, becomes plan steps,
// a navigation, a control command or a question back. Rules run in order; the first one that
// recognises the clause answers.
import { planStep, type PlanStep } from "../plan/plan";
import type { Destination } from "../plan/steps";
import { QUILLO_LOCALES, type QuilloLocale } from "../locales";
import { fold } from "../understanding/text";
import { CANCEL, W, clarify, entriesNamed, missingWheel, onTool, plan } from "./build";
import { lexiconRewrite } from "./lexicons";
import { readNumber, splitNames } from "./lists";
import { PHRASES } from "./phrases";
import {
  navigation,
  screenTool,
  unsupported,
  type ControlCommand,
  type ParseContext,
  type ParseResult,
  type ScrollTarget,
} from "./results";

type Rule = (t: string, ctx: ParseContext) => ParseResult | null;

const I = "i";
const rx = (source: string) => new RegExp(source, I);

/** Lower case with typographic apostrophes made plain, for pattern tests. */
const lower = (text: string) => text.toLowerCase().replace(/[’ʼ‘`]/g, "'");

// ---- controls, language, stats, scroll -------------------------------------------------

const CONTROLS: [ControlCommand, RegExp][] = [
  ["stop", /^(?:stop|stop it|stop that|abort|halt|stop now)$/],
  ["cancel", /^(?:cancel|cancel that|cancel it|never ?mind|forget it|forget that)$/],
  [
    "undo",
    /^(?:undo|undo that|undo it|undo the last (?:action|change|thing|step)|undo last (?:action|change))$/,
  ],
  ["close", /^(?:close quillo|close (?:the )?assistant|close (?:the )?chat|close this chat)$/],
  ["minimize", /^(?:minimi[sz]e quillo|minimi[sz]e (?:the )?assistant|minimi[sz]e)$/],
  ["restore", /^(?:restore quillo|reopen quillo|restore (?:the )?assistant)$/],
  ["clearInput", /^(?:clear (?:the )?input|clear (?:the )?current input)$/],
];

const control: Rule = (t, ctx) => {
  const l = lower(t)
    .replace(/[.!]+$/, "")
    .trim();
  for (const [name, pattern] of CONTROLS)
    if (pattern.test(l)) return { kind: "control", control: name };
  const table = PHRASES[ctx.locale];
  const f = fold(l);
  if (f === fold(table.undo)) return { kind: "control", control: "undo" };
  if (f === fold(table.stop)) return { kind: "control", control: "stop" };
  if (f === fold(table.cancel)) return { kind: "control", control: "cancel" };
  return null;
};

const LANGUAGE_ALIASES: Record<string, QuilloLocale> = {
  "british english": "en-GB",
  english: "en-GB",
  "american english": "en-US",
  mandarin: "zh-CN",
  "simplified chinese": "zh-CN",
  portuguese: "pt-PT",
  brazilian: "pt-BR",
  "brazilian portuguese": "pt-BR",
  norwegian: "nb-NO",
};

/** A language named by id, English name, label or native name. */
export function findLocale(name: string): QuilloLocale | null {
  const f = fold(name)
    .replace(/[.!?]+$/, "")
    .trim();
  if (!f) return null;
  if (LANGUAGE_ALIASES[f]) return LANGUAGE_ALIASES[f]!;
  for (const l of QUILLO_LOCALES) {
    const names = [
      l.id,
      l.label,
      l.nativeName,
      l.label.replace(/\s*\(.*\)$/, ""),
      l.nativeName.replace(/\s*\(.*\)$/, ""),
    ];
    if (names.some((n) => fold(n) === f)) return l.id as QuilloLocale;
  }
  return null;
}

const LANGUAGE = rx(
  "^(?:switch|change|set)\\s+(?:the\\s+)?(?:app\\s+|interface\\s+)?language\\s+(?:to|into)\\s+(.+)$|^(?:speak|use)\\s+(.+?)(?:\\s+please)?$|^(?:switch|change)\\s+to\\s+(.+?)\\s+language$",
);

const language: Rule = (t) => {
  const m = LANGUAGE.exec(t);
  if (!m) return null;
  const locale = findLocale(m[1] ?? m[2] ?? m[3] ?? "");
  return locale ? { kind: "language", locale } : null;
};

const stats: Rule = (t) =>
  /^(?:show (?:me )?my (?:stats|statistics|usage)|my stats|stats|usage stats|how many wheels have i saved|how many ai requests (?:do i have|have i got) left|open the stats page|show (?:the )?stats)$/.test(
    lower(t).replace(/[?.!]+$/, ""),
  )
    ? { kind: "stats" }
    : null;

const SCROLLS: [ScrollTarget, RegExp][] = [
  ["up", /^(?:scroll up|go up|scroll to the top|page up)$/],
  ["down", /^(?:scroll down|go down|page down)$/],
  ["templates", /^scroll to (?:the )?templates$/],
  ["tools", /^scroll to (?:the )?tools$/],
  ["guides", /^scroll to (?:the )?guides$/],
  ["savedItems", /^(?:scroll to (?:the |my )?saved items|show (?:my )?saved items)$/],
];

const scroll: Rule = (t) => {
  const l = lower(t).replace(/[.!]+$/, "");
  for (const [target, pattern] of SCROLLS) if (pattern.test(l)) return { kind: "scroll", target };
  return null;
};

const ambiguousShuffle: Rule = (t, ctx) =>
  /^shuffle (?:down|up)$/.test(lower(t))
    ? clarify(ctx, "ambiguousShuffle", {
        choices: [
          {
            id: "scroll-down",
            label: "Scroll down",
            labelKey: "quillo.clarify.scrollDown",
            resolution: { kind: "scroll", target: "down" },
          },
        ],
      })
    : null;

const shortcutsPanel: Rule = (t) => {
  const l = lower(t);
  if (
    /^(?:open|show)\s+(?:the\s+)?shortcuts(?:\s+panel)?$|^abrir atajos$|^ouvrir les raccourcis$|^verknüpfungen öffnen$|^apri le scorciatoie$|^打开快捷方式$|^ショートカットを開いて$|^바로가기 열어$/.test(
      l,
    )
  ) {
    return plan([planStep("openShortcutPanel")]);
  }
  if (
    /^(?:close|hide)\s+(?:the\s+)?shortcuts(?:\s+panel)?$|^cerrar atajos$|^fermer les raccourcis$|^verknüpfungen schließen$|^chiudi le scorciatoie$|^关闭快捷方式$|^ショートカットを閉じて$|^바로가기 닫아$/.test(
      l,
    )
  ) {
    return plan([planStep("closeShortcutPanel")]);
  }
  return null;
};

const importFile: Rule = (t, ctx) =>
  /\bimport\b.*\b(?:spreadsheet|csv|excel|xlsx|file|workbook)\b|^import$/.test(lower(t))
    ? clarify(ctx, "importFile")
    : null;

// ---- navigation --------------------------------------------------------------------------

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

const navigate: Rule = (t, ctx) => {
  const l = lower(t)
    .replace(/[.!]+$/, "")
    .trim();
  if (DOWNLOAD_PHRASES.test(l)) return navigation("downloads", ctx);
  for (const [d, pattern] of PAGE_RULES) if (pattern.test(l)) return navigation(d, ctx);
  const local = localeDestination(t, ctx.locale);
  return local ? navigation(local, ctx) : null;
};

// ---- named wheels ------------------------------------------------------------------------

const GRAMMAR_WORDS = new Set(
  "if when once unless until for with and then to a an the my this that it its these those all every each some any wheel wheels spin spinner it again now please entries names winners winner slots reels sheet sheets teams team new another one two three four five six seven eight nine ten seconds second minute minutes up down for me".split(
    " ",
  ),
);

function knownTitle(ctx: ParseContext, name: string): string | null {
  const f = fold(name).trim();
  return ctx.wheelTitles.find((title) => fold(title).trim() === f) ?? null;
}

function unknownWheel(
  ctx: ParseContext,
  name: string,
  rest: (title: string) => string,
): ParseResult {
  return clarify(ctx, "unknownWheel", {
    vars: { name },
    choices: ctx.wheelTitles.slice(0, 6).map((title) => ({
      id: `wheel-${fold(title).replace(/[^\p{L}\p{N}]+/gu, "-")}`,
      label: title,
      resolution: parseClause(rest(title), ctx),
    })),
  });
}

const namedWheel: Rule = (t, ctx) => {
  const explicit =
    /^(spin|use|open|select|switch to|load|show me)\s+(?:the\s+)?(?:wheel\s+(?:called|named)\s+(.+?)|(.+?)\s+wheel)$/i.exec(
      t,
    );
  const m = explicit ?? /^(spin)\s+([^\s].{0,60})$/i.exec(t);
  if (!m) return null;
  const verb = m[1]!.toLowerCase();
  const name = (m[2] ?? m[3] ?? "").trim().replace(/^["“']|["”']$/g, "");
  const words = name.split(/\s+/);
  if (!name || words.length > 4 || words.some((w) => GRAMMAR_WORDS.has(fold(w)))) return null;
  if (/\d/.test(name) && words.length === 1 && /^\d+$/.test(name)) return null;
  const title = knownTitle(ctx, name);
  const isSpin = verb === "spin";
  // "spin Alpha" alone is read as a wheel only when such a wheel exists.
  if (!title && !explicit) return null;
  if (!title)
    return unknownWheel(ctx, name, (chosen) => `${isSpin ? "spin" : "use"} the ${chosen} wheel`);
  const steps: PlanStep[] = [];
  if (fold(ctx.activeWheel?.title ?? "") !== fold(title))
    steps.push(planStep("selectWheel", { title }));
  if (isSpin) steps.push(planStep("spinWheel", W));
  if (steps.length === 0) return navigation("wheel", ctx);
  return onTool(ctx, "wheel", steps, isSpin ? "wheelStage" : undefined);
};

// ---- creating and renaming -------------------------------------------------------------

type CreateKind = "wheel" | "slots" | "sheet";

function createKind(object: string, ctx: ParseContext): CreateKind | null {
  const o = object.toLowerCase();
  if (/\b(?:spin\s*)?sheet\b/.test(o)) return "sheet";
  if (/\b(?:slot set|slots|reels|slot machine)\b/.test(o)) return "slots";
  if (/\b(?:wheel|spinner)\b/.test(o)) return "wheel";
  if (/\b(?:save|set|list)\b/.test(o)) {
    const screen = screenTool(ctx.route);
    return screen === "sheets" ? "sheet" : screen === "slots" ? "slots" : "wheel";
  }
  return null;
}

const CREATE = rx(
  "^(?:create|make|build|start|set up|add|new|generate)\\s+(?:me\\s+|us\\s+)?(?:a\\s+|an\\s+|another\\s+|one\\s+)?(?:new\\s+|fresh\\s+|blank\\s+)?((?:spin\\s+)?sheet|slot\\s+set|slots|reels|wheel|spinner|save|set|list)(?:\\s+(?:called|named|titled)\\s+(.+?))?(?:\\s*(?:,\\s*|\\s+)(?:with|containing|holding|of|and add|add|and put|using)\\s+(?:the\\s+)?(?:(?:entries|names|options|values|items|people|columns?)\\s*:?\\s*)?(.+))?$",
);
const CREATE_SHORT = rx(
  "^(?:new\\s+save|wheel|new\\s+wheel|sheet|slot\\s+set)\\s+(?:called|named)\\s+(.+)$",
);

const create: Rule = (t, ctx) => {
  let kind: CreateKind | null;
  let title: string | undefined;
  let items: string | undefined;
  let columns = false;
  const short = CREATE_SHORT.exec(t);
  if (short) {
    kind = createKind(t.split(/\s+(?:called|named)\s+/i)[0]!, ctx);
    title = short[1];
  } else {
    const m = CREATE.exec(t);
    if (!m) return null;
    kind = createKind(m[1]!, ctx);
    title = m[2];
    items = m[3];
    columns = /\bcolumns?\b/i.test(t.slice(0, t.length - (items?.length ?? 0)));
  }
  if (!kind) return null;
  title = title?.trim().replace(/^["“']|["”']$/g, "");
  const list = items ? splitNames(items, ctx.locale) : [];
  if (kind === "sheet") {
    const steps: PlanStep[] = [planStep("createSpinSheet", title ? { title } : {})];
    if (columns) {
      list.slice(0, 12).forEach((heading, i) => {
        steps.push(
          i < 2
            ? planStep("renameSpinSheetColumn", { column: `column-${i + 1}`, heading })
            : planStep("addSpinSheetColumn", { heading }),
        );
      });
    }
    return onTool(ctx, "sheets", steps);
  }
  if (kind === "slots") {
    const steps: PlanStep[] = [planStep("createSlotSet", { title: title || "New slots" })];
    if (list.length > 0) steps.push(planStep("addSlotEntries", { entries: list }));
    return onTool(ctx, "slots", steps);
  }
  const steps: PlanStep[] = [planStep("createWheel", { title: title || "New wheel" })];
  if (list.length > 0) steps.push(planStep("addWheelEntries", { ...W, entries: list }));
  return onTool(ctx, "wheel", steps, "wheelEntries");
};

const rename: Rule = (t, ctx) => {
  const team =
    /^(?:rename\s+team\s+(\d{1,2})\s+(?:to|as)\s+(.+)|(?:set\s+)?team\s+(\d{1,2})'?s?\s+name\s+(?:to|as)\s+(.+))$/i.exec(
      t,
    );
  if (team) {
    const index = Number(team[1] ?? team[3]) - 1;
    const name = (team[2] ?? team[4])!.trim();
    if (index < 0 || index > 11) return unsupported("limit-exceeded");
    return onTool(ctx, "teams", [
      planStep("renameTeam", { teamIndex: index, name: name.slice(0, 40) }),
    ]);
  }
  const column =
    /^rename\s+(?:the\s+)?(?:column\s+(\d{1,2})|(first|second|third|fourth|fifth|sixth)\s+column|(.+?)\s+column)\s+(?:to|as)\s+(.+)$/i.exec(
      t,
    );
  if (column) {
    if (!ctx.hasActiveSpinSheet) return clarify(ctx, "sheetMissing");
    const heading = column[4]!.trim();
    const n = column[1]
      ? Number(column[1])
      : column[2]
        ? readNumber(column[2], "en-GB", true)
        : null;
    const count = ctx.activeSheetShape?.columns.length ?? 0;
    if (n !== null && n === count + 1)
      return onTool(ctx, "sheets", [planStep("addSpinSheetColumn", { heading })]);
    const ref = n !== null ? `column-${n}` : column[3]!.trim();
    return onTool(ctx, "sheets", [planStep("renameSpinSheetColumn", { column: ref, heading })]);
  }
  const m =
    /^(?:rename|retitle)\s+(?:the\s+|this\s+)?(wheel|sheet|spin sheet|set|slot set|slots|it)\s+(?:to|as)\s+(.+)$/i.exec(
      t,
    ) ??
    /^(?:call|name)\s+(?:the\s+|this\s+)?(wheel|sheet|set|slot set|it)\s+(.+)$/i.exec(t) ??
    /^(?:the\s+|this\s+)?(wheel|sheet|set)\s+should\s+be\s+(?:called|named)\s+(.+)$/i.exec(t);
  if (!m) return null;
  const object = m[1]!.toLowerCase();
  const title = m[2]!.trim().replace(/^["“']|["”']$/g, "");
  const screen = screenTool(ctx.route);
  if (object.includes("sheet") || (object === "it" && screen === "sheets")) {
    if (!ctx.hasActiveSpinSheet) return clarify(ctx, "sheetMissing");
    return onTool(ctx, "sheets", [planStep("renameSpinSheet", { title })]);
  }
  if (/set|slots/.test(object) || (object === "it" && screen === "slots")) {
    if (!ctx.activeWheel) return missingWheel(ctx);
    return onTool(ctx, "slots", [planStep("renameSlotSet", { title })]);
  }
  if (!ctx.activeWheel) return missingWheel(ctx);
  return onTool(ctx, "wheel", [planStep("renameWheel", { ...W, title })], "wheelTitle");
};

// ---- entries ---------------------------------------------------------------------------

type EntryTarget = "wheel" | "slots" | "teams";

function entryTarget(t: string, ctx: ParseContext): EntryTarget {
  const l = lower(t);
  if (/\b(?:teams?|roster|players|participants)\b/.test(l) && !/\bwheel\b/.test(l)) return "teams";
  if (/\b(?:slots?|reels?)\b/.test(l) && !/\bwheel\b/.test(l)) return "slots";
  if (/\bwheel\b/.test(l)) return "wheel";
  const screen = screenTool(ctx.route);
  return screen === "teams" ? "teams" : screen === "slots" ? "slots" : "wheel";
}

const ADD = rx(
  "^(?:add|include|append|chuck|stick|pop|bung|toss|put|insert|enter|throw)\\s+(?:(?:wheel|slot)\\s+)?(?:(?:the\\s+)?(?:entries|entry|names|name|people|players|participants|options|items|values)\\b\\s*:?\\s*)?(.+?)(?:\\s+(?:to|on|onto|into|in)\\s+(?:the\\s+|my\\s+|this\\s+)?(?:(.+?)\\s+wheel|wheel\\s+called\\s+(.+)|wheel|slots?|reels?|roster|list|teams?(?:\\s+roster)?|it))?$",
);
const NEED_ADDING = rx(
  "^(.+?)\\s+(?:needs?|need to be)\\s+(?:adding|added)(?:\\s+to\\s+the\\s+(?:wheel|roster|slots))?$",
);

const addEntries: Rule = (t, ctx) => {
  const m = ADD.exec(t);
  const need = m ? null : NEED_ADDING.exec(t);
  if (!m && !need) return null;
  const rawList = (m ? m[1] : need![1])!;
  const wheelName = m ? (m[2] ?? m[3])?.trim() : undefined;
  const names = referencedNames(rawList, ctx) ?? splitNames(rawList, ctx.locale);
  if (names.length === 0) return unsupported("missing-state");
  if (wheelName && !GRAMMAR_WORDS.has(fold(wheelName))) {
    const title = knownTitle(ctx, wheelName);
    if (!title)
      return unknownWheel(ctx, wheelName, (chosen) => `add ${rawList} to the ${chosen} wheel`);
    const steps: PlanStep[] = [];
    if (fold(ctx.activeWheel?.title ?? "") !== fold(title))
      steps.push(planStep("selectWheel", { title }));
    steps.push(planStep("addWheelEntries", { ...W, entries: names }));
    return onTool(ctx, "wheel", steps, "wheelEntries");
  }
  const target = entryTarget(t, ctx);
  if (target === "teams") {
    const type = ctx.teamsRosterCount > 0 ? "addTeamsParticipants" : "setTeamsRoster";
    return onTool(ctx, "teams", [planStep(type, { names })]);
  }
  if (!ctx.activeWheel) return missingWheel(ctx);
  if (target === "slots")
    return onTool(ctx, "slots", [planStep("addSlotEntries", { entries: names })]);
  return onTool(
    ctx,
    "wheel",
    [planStep("addWheelEntries", { ...W, entries: names })],
    "wheelEntries",
  );
};

const CLEAR =
  /^(?:clear|empty|wipe|reset)\s+(?:the\s+|this\s+)?(?:wheel|entries|wheel entries|it|everything|all)(?:\s+entries)?$|^(?:remove|delete|get rid of|take off)\s+(?:all|every|all the)\s+(?:entries|wheel entries|names)(?:\s+from the wheel)?$|^(?:remove|delete)\s+(?:everyone|everybody|everything)\s+(?:off|from)\s+(?:it|the wheel)$|^(?:get rid of|wipe) everything$|^clear$/i;

const clearWheel: Rule = (t, ctx) => {
  if (!CLEAR.test(t.replace(/[.!]+$/, ""))) return null;
  if (screenTool(ctx.route) === "teams" || /\broster\b/i.test(t)) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  const ids = ctx.activeWheel.entries.map((e) => e.id);
  if (ids.length === 0) return clarify(ctx, "wheelEmpty");
  const slots = screenTool(ctx.route) === "slots";
  return onTool(
    ctx,
    slots ? "slots" : "wheel",
    [
      planStep(
        slots ? "removeSlotEntries" : "removeWheelEntries",
        slots ? { entryIds: ids } : { ...W, entryIds: ids },
      ),
    ],
    "wheelEntries",
  );
};

const REMOVE = rx(
  "^(?:remove|delete|take|get rid of|wipe|bin|boot|drop|kick|strike)\\s+(?:(?:wheel|slot)\\s+)?(?:(?:the\\s+)?(?:entries|entry|names|name|people|players|participants)\\b\\s*:?\\s*)?(.+?)(?:\\s+(?:off|from|out of)\\s+(?:the\\s+|my\\s+|this\\s+)?(wheel|slots?|reels?|roster|list|teams?(?:\\s+roster)?|it))?(?:\\s+off)?$",
);
const NOT_NAMES = new Set([
  "them",
  "those",
  "these",
  "the winners",
  "winners",
  "the winner",
  "winner",
  "him",
  "her",
  "it",
  "duplicates",
  "the duplicates",
]);

const removeEntries: Rule = (t, ctx) => {
  const m = REMOVE.exec(t);
  if (!m) return null;
  const raw = m[1]!.trim();
  if (NOT_NAMES.has(raw.toLowerCase())) return null;
  // Accounts, links, rooms, columns and the like belong to their own grammars.
  if (/\b(?:account|profile|links?|room|column|template|guide|shortcut|sheet)\b/i.test(raw)) {
    return null;
  }
  const names = splitNames(raw, ctx.locale);
  if (names.length === 0) return null;
  const target = m[2] ? entryTarget(m[2], ctx) : entryTarget(t, ctx);
  if (target === "teams") {
    if (ctx.teamsRosterCount === 0)
      return clarify(ctx, "teamsNoRoster", { answerTemplate: "set the teams roster to {answer}" });
    const wanted = new Set(names.map((n) => fold(n)));
    const onRoster = ctx.teamsRoster.filter((n) => wanted.has(fold(n)));
    if (onRoster.length === 0) {
      return clarify(ctx, "whichRosterNames", {
        choices: [
          {
            id: "remove-all",
            label: "Remove all of them",
            labelKey: "quillo.clarify.removeAll",
            resolution: plan([
              planStep("removeTeamsParticipants", { names: [...ctx.teamsRoster] }),
            ]),
          },
        ],
      });
    }
    return onTool(ctx, "teams", [planStep("removeTeamsParticipants", { names: onRoster })]);
  }
  if (!ctx.activeWheel) return missingWheel(ctx);
  const ids = entriesNamed(ctx, names);
  const all = ctx.activeWheel.entries.map((e) => e.id);
  const slots = target === "slots";
  const step = (entryIds: string[]) =>
    slots
      ? planStep("removeSlotEntries", { entryIds })
      : planStep("removeWheelEntries", { ...W, entryIds });
  if (ids.length === 0) {
    return clarify(ctx, slots ? "whichSlotEntries" : "whichEntries", {
      choices:
        all.length > 0
          ? [
              {
                id: "remove-all",
                label: "Remove all of them",
                labelKey: "quillo.clarify.removeAll",
                resolution: plan([step(all)]),
              },
            ]
          : [],
      answerTemplate: "remove wheel entries {answer}",
    });
  }
  return onTool(ctx, slots ? "slots" : "wheel", [step(ids)], "wheelEntries");
};

const updateEntry: Rule = (t, ctx) => {
  const m =
    /^(?:update|change|rename|edit|replace)\s+(?:the\s+)?(?:(?:wheel|slot)\s+)?(?:entry\s+)(.+?)\s+(?:to|with|into|as)\s+(.+)$/i.exec(
      t,
    ) ?? /^(?:update|change|edit)\s+(?:the\s+)?entry\s*$/i.exec(t);
  if (!m) return null;
  if (!m[1] || !m[2]) return clarify(ctx, "malformedUpdate");
  if (!ctx.activeWheel) return missingWheel(ctx);
  const ids = entriesNamed(ctx, [m[1].trim()]);
  const slots = entryTarget(t, ctx) === "slots";
  if (ids.length !== 1) return clarify(ctx, slots ? "whichSlotEntry" : "whichEntry");
  const text = m[2].trim();
  return onTool(
    ctx,
    slots ? "slots" : "wheel",
    [
      slots
        ? planStep("updateSlotEntry", { entryId: ids[0], text })
        : planStep("updateWheelEntry", { ...W, entryId: ids[0], text }),
    ],
    "wheelEntries",
  );
};

const MULTIPLIERS: Record<string, number> = {
  double: 2,
  twice: 2,
  triple: 3,
  "three times": 3,
  thrice: 3,
  "four times": 4,
  quadruple: 4,
  "five times": 5,
  "ten times": 10,
  half: 0.5,
};

const weight: Rule = (t, ctx) => {
  let name: string | undefined;
  let value: number | null;
  const set =
    /^set\s+(?:the\s+)?(?:weight\s+(?:of|for)\s+(.+?)|(.+?)(?:'s|’s)?\s+weight)\s+(?:to|at)\s+(\d+(?:\.\d+)?)$/i.exec(
      t,
    );
  const give =
    /^(?:give|make)\s+(.+?)\s+(double|twice|triple|three times|thrice|four times|quadruple|five times|ten times|half|(\d+(?:\.\d+)?)\s*x|(\d+(?:\.\d+)?)\s+times)\s+(?:the\s+|as\s+)?(?:chances?|odds|weight|likely(?:\s+to\s+(?:win|come up|be picked))?|often)$/i.exec(
      t,
    );
  if (set) {
    name = (set[1] ?? set[2])!;
    value = Number(set[3]);
  } else if (give) {
    name = give[1]!;
    value = give[3]
      ? Number(give[3])
      : give[4]
        ? Number(give[4])
        : (MULTIPLIERS[give[2]!.toLowerCase()] ?? null);
  } else return null;
  if (value === null || !Number.isFinite(value)) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  const ids = entriesNamed(ctx, [name.trim()]);
  if (ids.length !== 1) return clarify(ctx, "whichEntry");
  return onTool(
    ctx,
    "wheel",
    [planStep("setEntryWeight", { ...W, entryId: ids[0], weight: value })],
    "wheelEntries",
  );
};

// ---- winners, replacement, spin ---------------------------------------------------------

const winnerCount: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const spinFor =
    /^spin\s+(?:the\s+wheel\s+)?for\s+(\S+)\s+winners?$|^spin\s+(\S+)\s+winners?$/.exec(l);
  const set =
    /^(?:set|change|make)\s+(?:the\s+)?(?:winner|winners)(?:\s+count)?\s+(?:to|at)\s+(\S+)$|^(?:set\s+)?(?:the\s+)?(?:number of winners|winner count)\s+(?:to|at|is)\s+(\S+)$|^(\S+)\s+winners?$|^the\s+winners\s+should\s+be\s+(\S+)$|^(?:i want|make it|there should be|go with|just|only|top|best|select|choose)\s+(\S+)\s+winners?$/.exec(
      l,
    );
  const m = spinFor ?? set;
  if (!m) return null;
  const count = readNumber(m.slice(1).find(Boolean) ?? "", ctx.locale);
  if (count === null) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  const steps = [planStep("setWinnerCount", { ...W, count })];
  if (spinFor) steps.push(planStep("spinWheel", W));
  return onTool(ctx, "wheel", steps, spinFor ? "wheelStage" : "wheelSettings");
};

const WITHOUT =
  /^(?:spin\s+)?without replacement$|^no (?:duplicates|repeats|repeat winners|duplicate winners)$|^stop people winning twice$|^(?:don'?t|do not) let (?:the same person|anyone|people|someone) win (?:twice|again|more than once)$|^each (?:name|person|entry) can only win once$|^remove (?:the )?winners after each spin$|^remove winners after spinning$/;
const WITH =
  /^with replacement$|^allow (?:duplicates|duplicate winners|repeats|repeat winners)$|^let people win (?:twice|again)$|^keep the winners(?: on(?: the wheel)?)?$|^let (?:the same person|people|anyone) win (?:twice|again|more than once)$/;

const replacement: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const again = /^spin(?:\s+the\s+wheel)?\s+again\s+(without|with)\s+replacement$/.exec(l);
  const mode = again
    ? again[1] === "without"
      ? "withoutReplacement"
      : "withReplacement"
    : WITHOUT.test(l)
      ? "withoutReplacement"
      : WITH.test(l)
        ? "withReplacement"
        : null;
  if (!mode) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  const steps = [planStep("setReplacementMode", { ...W, mode })];
  if (again || /^spin\s/.test(l)) steps.push(planStep("spinWheel", W));
  return onTool(ctx, "wheel", steps, "wheelSettings");
};

const SPIN =
  /^(?:spin|spin it|spin the wheel|spin the wheel now|spin now|give it a spin|give the wheel a spin|do a spin|let'?s spin|spin again|spin it again|spin the wheel again|one more spin|another spin|spin once more|go|spin please|start the spin)$/;

function localeSpin(t: string, ctx: ParseContext): boolean {
  const table = PHRASES[ctx.locale];
  const f = fold(t)
    .replace(/[.!?]+$/, "")
    .replace(/\s+/g, " ")
    .trim();
  return [table.spin, table.spinAgain].some((p) => fold(p) === f);
}

const spin: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  if (!SPIN.test(l) && !localeSpin(t, ctx)) return null;
  if (screenTool(ctx.route) === "slots" && !/\bwheel\b/.test(l))
    return plan([planStep("rollSlots")]);
  if (!ctx.activeWheel) return missingWheel(ctx);
  return onTool(ctx, "wheel", [planStep("spinWheel", W)], "wheelStage");
};

const removeWinners: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const table = PHRASES[ctx.locale];
  if (
    !/^(?:remove|delete|take out|take off)\s+(?:the\s+)?(?:winners?|them)$/.test(l) &&
    fold(l) !== fold(table.removeWinners)
  )
    return null;
  if (!ctx.hasTrustedWinners)
    return clarify(ctx, "ambiguousRemove", { answerTemplate: "remove wheel entries {answer}" });
  return onTool(ctx, "wheel", [planStep("removeWinners")], "wheelEntries");
};

const tidy: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  let type: "shuffleWheelEntries" | "sortWheelEntries" | "removeDuplicateWheelEntries" | null =
    null;
  if (
    /^(?:shuffle|randomi[sz]e|mix up|mix)\s+(?:the\s+)?(?:wheel|entries|order|list|names)(?:\s+order)?$|^randomi[sz]e the order$|^shuffle$/.test(
      l,
    )
  )
    type = "shuffleWheelEntries";
  else if (
    /^(?:sort|order|alphabeti[sz]e)(?:\s+(?:the\s+)?(?:entries|wheel|names|list))?(?:\s+(?:alphabetically|a to z|a-z|from a to z))?$|^sort alphabetically$|^sort a to z$/.test(
      l,
    )
  )
    type = "sortWheelEntries";
  else if (
    /^(?:remove|delete|strip out|get rid of|drop)\s+(?:the\s+|any\s+|all\s+)?duplicates?(?:\s+entries)?$|^dedupe(?:\s+the)?(?:\s+entries|\s+wheel)?$|^de-?duplicate(?:\s+the)?(?:\s+entries)?$/.test(
      l,
    )
  )
    type = "removeDuplicateWheelEntries";
  if (!type) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  return onTool(ctx, "wheel", [planStep(type, W)], "wheelEntries");
};

/** A spin duration in the text, or null. Current durations outside the range count as 8000. */
export function spinDuration(text: string, current: number | undefined): number | null {
  const l = lower(text);
  if (
    !/\b(?:spin|roll|draw|duration|speed|animation|timing|length|slower|faster|longer|shorter|quick|fast|slow|smoother|it)\b/.test(
      l,
    )
  )
    return null;
  const clamp = (ms: number) => Math.round(Math.min(30000, Math.max(2500, ms)));
  const base = current !== undefined && current >= 2500 && current <= 30000 ? current : 8000;
  const unit =
    /(\d{1,3}(?:\.\d+)?|one|two|three|four|five|six|seven|eight|nine|ten)\s*(ms|milliseconds?|s|secs?|seconds?|minutes?|mins?)\b/.exec(
      l,
    );
  if (unit) {
    const words = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"];
    const n = words.includes(unit[1]!) ? words.indexOf(unit[1]!) + 1 : Number(unit[1]);
    const u = unit[2]!;
    return clamp(
      u.startsWith("m") && !u.startsWith("mi") ? n : u.startsWith("mi") ? n * 60000 : n * 1000,
    );
  }
  const setTo =
    /\b(?:duration|length|spin time|spin duration)\s+(?:to|at)\s+(\d{1,3}(?:\.\d+)?)\b/.exec(l);
  if (setTo) return clamp(Number(setTo[1]) * 1000);
  if (/\b(?:slower|longer|too fast|too quick|too short)\b/.test(l)) return clamp(base + 3000);
  if (/\b(?:faster|shorter|too slow|too long|smoother|quicker)\b/.test(l))
    return clamp(base - 3000);
  return null;
}

const settings: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const s: Record<string, unknown> = {};
  if (
    /^(?:mute|mute (?:it|the (?:sound|wheel|spin))|turn (?:the )?sound off|turn off (?:the )?sound|sound off|make the spin quieter|make it quieter|quieter)$/.test(
      l,
    )
  )
    s.soundEnabled = false;
  else if (
    /^(?:unmute|unmute (?:it|the wheel)|turn (?:the )?sound on|turn on (?:the )?sound|sound on|make the spin louder|make it louder|louder)$/.test(
      l,
    )
  )
    s.soundEnabled = true;
  else if (
    /^turn (?:the )?weights? (on|off)$|^turn (on|off) (?:the )?weights?$|^(enable|disable) weights?$|^use weights$/.test(
      l,
    )
  )
    s.weightedEntries = !/\b(?:off|disable)\b/.test(l);
  else if (/^(?:wrap|don'?t wrap|unwrap) (?:the )?text$|^turn (on|off) text wrapping$/.test(l))
    s.wrapWheelText = !/\b(?:don'?t|unwrap|off)\b/.test(l);
  else if (
    /^turn (?:the )?raffle mode (on|off)$|^turn (on|off) raffle mode$|^(enable|disable) raffle mode$/.test(
      l,
    )
  )
    s.raffleMode = !/\b(?:off|disable)\b/.test(l);
  else {
    const palette =
      /^use (?:the )?(.{1,60}?) (?:palette|colours|colors|colour scheme|color scheme)$|^(?:set|change) (?:the )?palette to (.{1,60})$/.exec(
        l,
      );
    if (palette)
      s.palette = fold(palette[1] ?? palette[2]!)
        .trim()
        .replace(/\s+/g, "-");
    else if (
      /\b(?:spin|duration|speed|animation|slower|faster|longer|shorter|seconds?|secs?)\b/.test(l) &&
      /^(?:set|make|change|spin for|the spin is|it'?s too|spin|can the spin|let the spin)/.test(l)
    ) {
      const ms = spinDuration(l, ctx.activeWheel?.settings?.spinDurationMs);
      if (ms === null) return null;
      if (/^spin for\b/.test(l) && !/\b(?:duration|seconds?|secs?|ms|minutes?)\b/.test(l))
        return null;
      s.spinDurationMs = ms;
    }
  }
  if (Object.keys(s).length === 0) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  return onTool(ctx, "wheel", [planStep("updateWheelSettings", { ...W, ...s })], "wheelSettings");
};

/** "that list", "the same names", "the roster", "the wheel entries": names already on screen. */
function referencedNames(raw: string, ctx: ParseContext): string[] | null {
  const r = raw.trim().toLowerCase();
  if (/^(?:the\s+)?(?:roster|teams roster|players|participants)$/.test(r))
    return [...ctx.teamsRoster];
  if (
    /^(?:the\s+)?(?:wheel\s+entries|entries\s+(?:of|on|from)\s+the\s+wheel|names\s+on\s+the\s+wheel)$/.test(
      r,
    )
  ) {
    return (ctx.activeWheel?.entries ?? []).map((e) => e.text);
  }
  if (/^(?:that\s+list|the\s+same\s+names|those\s+names|the\s+same\s+list)$/.test(r)) {
    const wheel = (ctx.activeWheel?.entries ?? []).map((e) => e.text);
    return screenTool(ctx.route) === "teams" || wheel.length === 0 ? [...ctx.teamsRoster] : wheel;
  }
  return null;
}

// ---- Slots ---------------------------------------------------------------------------------

const slots: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const table = PHRASES[ctx.locale];
  if (
    /^(?:roll|roll (?:the )?(?:slots|reels|slot machine)|pull the lever|spin the (?:slots|reels)|roll again|give the (?:slots|reels) a go)$/.test(
      l,
    ) ||
    fold(l) === fold(table.rollSlots)
  ) {
    return onTool(ctx, "slots", [planStep("rollSlots")]);
  }
  const view =
    /^(?:make|show|use|set)\s+(\S+)\s+reels?$|^(?:show|use)\s+(?:a\s+)?(single|multiple|multi)\s+reels?$/.exec(
      l,
    );
  if (view) {
    const n = view[2] ? (view[2] === "single" ? 1 : 2) : readNumber(view[1]!, ctx.locale);
    if (n === null) return null;
    return onTool(ctx, "slots", [
      planStep("setSlotReelView", { mode: n > 1 ? "multi" : "single" }),
    ]);
  }
  if (
    /^(?:clear|empty)\s+(?:the\s+)?(?:slots|reels|slot entries|set)$|^remove all slot entries$/.test(
      l,
    )
  ) {
    if (!ctx.activeWheel) return missingWheel(ctx);
    const ids = ctx.activeWheel.entries.map((e) => e.id);
    if (ids.length === 0) return clarify(ctx, "wheelEmpty");
    return onTool(ctx, "slots", [planStep("removeSlotEntries", { entryIds: ids })]);
  }
  return null;
};

// ---- Teams ---------------------------------------------------------------------------------

function teamsNoRoster(ctx: ParseContext) {
  return clarify(ctx, "teamsNoRoster", { answerTemplate: "set the teams roster to {answer}" });
}

const teams: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const table = PHRASES[ctx.locale];
  // "split A, B, C and D into two teams"
  const split = /^(?:split|divide|sort|put|group)\s+(.+?)\s+into\s+(\S+)\s+teams?$/i.exec(
    t.replace(/[.!]+$/, ""),
  );
  const splitCount = split ? readNumber(split[2]!, ctx.locale) : null;
  if (split && splitCount !== null) {
    const count = splitCount;
    const who = split[1]!.trim();
    const steps: PlanStep[] = [];
    if (
      !/^(?:them|these|those|everyone|everybody|the (?:roster|players|people|names|participants)|people|us)$/i.test(
        who,
      )
    ) {
      const names = referencedNames(who, ctx) ?? splitNames(who, ctx.locale);
      if (names.length === 0) return teamsNoRoster(ctx);
      steps.push(planStep("setTeamsRoster", { names }));
    } else if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    steps.push(planStep("setTeamCount", { count }), planStep("generateTeams"));
    return onTool(ctx, "teams", steps);
  }
  const size =
    /^(?:split|put|divide|sort)\s+(?:these(?:\s+people)?|them|everyone)\s+into\s+teams\s+of\s+(\d{1,2})\s*:\s*(.+)$/i.exec(
      t,
    );
  if (size) {
    const names = splitNames(size[2]!, ctx.locale);
    const per = Number(size[1]);
    if (per < 1 || names.length === 0) return null;
    return onTool(ctx, "teams", [
      planStep("setTeamsRoster", { names }),
      planStep("setTeamCount", { count: Math.ceil(names.length / per) }),
      planStep("generateTeams"),
    ]);
  }
  const count =
    /^(?:make|create|form|generate|split (?:them |everyone |us )?into|divide (?:them |everyone )?into|put them into)\s+(\S+)\s+teams$|^(\S+)\s+teams$/.exec(
      l,
    );
  const n = count ? readNumber(count[1] ?? count[2]!, ctx.locale) : null;
  if (n !== null) {
    if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    return onTool(ctx, "teams", [
      planStep("setTeamCount", { count: n }),
      planStep("generateTeams"),
    ]);
  }
  const teamCount = /^set\s+(?:the\s+)?(?:team count|number of teams)\s+(?:to|at)\s+(\S+)$/.exec(l);
  if (teamCount) {
    const n = readNumber(teamCount[1]!, ctx.locale);
    return n === null ? null : onTool(ctx, "teams", [planStep("setTeamCount", { count: n })]);
  }
  if (
    /^(?:generate|make|create|redo|regenerate|shuffle|remake)\s+(?:the\s+|new\s+)?teams(?:\s+again)?$|^regenerate$|^split (?:them|everyone|the roster) into teams$/.test(
      l,
    ) ||
    fold(l) === fold(table.generateTeams)
  ) {
    if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    return onTool(ctx, "teams", [planStep("generateTeams")]);
  }
  if (
    /^(?:pick|choose|draw)\s+(?:a name|someone|somebody|a person|one)(?:\s+(?:from|off)\s+the\s+(?:roster|list|teams))?$|^draw a name from the roster$|^who is it$/.test(
      l,
    ) ||
    fold(l) === fold(table.pickName)
  ) {
    if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    return onTool(ctx, "teams", [planStep("pickTeamsName")]);
  }
  const roster = /^set\s+(?:the\s+)?(?:teams\s+)?roster\s+to\s+(.+)$/i.exec(t);
  if (roster) {
    const names = splitNames(roster[1]!, ctx.locale);
    return names.length
      ? onTool(ctx, "teams", [planStep("setTeamsRoster", { names })])
      : unsupported("missing-state");
  }
  if (
    /^(?:clear|empty|reset)\s+(?:the\s+)?roster$|^remove everyone from the roster$/.test(l) ||
    (screenTool(ctx.route) === "teams" && /^(?:start over|clear (?:it|everything)|clear)$/.test(l))
  ) {
    if (ctx.teamsRosterCount === 0) return teamsNoRoster(ctx);
    return onTool(ctx, "teams", [
      planStep("removeTeamsParticipants", { names: [...ctx.teamsRoster] }),
    ]);
  }
  return null;
};

// ---- Spin Sheets ---------------------------------------------------------------------------

function sheetRequired(ctx: ParseContext): ParseResult | null {
  return ctx.hasActiveSpinSheet ? null : clarify(ctx, "sheetMissing");
}

function columnByName(ctx: ParseContext, name: string): string | null {
  const f = fold(name).trim();
  return ctx.activeSheetShape?.columns.find((c) => fold(c.heading).trim() === f)?.heading ?? null;
}

const ROLE_WORDS: [string, RegExp][] = [
  ["participantColumn", /^(?:names|participants|people|recipients|the participants)$/],
  ["quantityColumn", /^(?:counts|quantity|quantities|numbers|the counts|the quantity)$/],
  ["poolColumn", /^(?:pool|results|outputs|sources|the pool|the results)$/],
];

const sheets: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  // "the pool is A, B, C": fill the pool column (or a new "Results" column) and mark it.
  const pool = /^(?:the\s+)?(?:pool|results?)\s+(?:is|are|should be)\s*:?\s+(.+)$/i.exec(t);
  if (pool) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const values = splitNames(pool[1]!, ctx.locale);
    if (values.length === 0) return null;
    const existing = ctx.activeSheetShape?.poolColumn ?? null;
    const column = existing ?? "Results";
    const steps: PlanStep[] = [];
    if (!existing && !columnByName(ctx, column))
      steps.push(planStep("addSpinSheetColumn", { heading: column }));
    steps.push(planStep("addSpinSheetColumnValues", { column, values }));
    if (!existing) steps.push(planStep("setSpinSheetAllocationColumns", { poolColumn: column }));
    return onTool(ctx, "sheets", steps);
  }
  // "each gets 2": the same allocation count for every roster (or wheel) name.
  const each =
    /^(?:each|every)\s*(?:one|person|name|participant)?\s+(?:gets|receives|should get)\s+(\S+)(?:\s+results?)?$/.exec(
      l,
    );
  if (each) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const count = readNumber(each[1]!, ctx.locale);
    const names =
      ctx.teamsRoster.length > 0
        ? ctx.teamsRoster
        : (ctx.activeWheel?.entries.map((e) => e.text) ?? []);
    if (count === null || names.length === 0) return null;
    return onTool(
      ctx,
      "sheets",
      names
        .slice(0, 25)
        .map((participant) => planStep("setSpinSheetAllocationCount", { participant, count })),
    );
  }
  const mode =
    /^(?:switch|change|set|use|go)\s+(?:to\s+|the\s+)?(?:sheet\s+)?(?:mode\s+to\s+)?(allocation|standard)(?:\s+mode)?$|^(allocation|standard) mode$|^set the sheet mode to (allocation|standard)$/.exec(
      l,
    );
  if (mode) {
    return (
      sheetRequired(ctx) ??
      onTool(ctx, "sheets", [planStep("setSpinSheetMode", { mode: mode[1] ?? mode[2] ?? mode[3] })])
    );
  }
  if (/^(?:list|show|what are)\s+(?:me\s+)?(?:the\s+)?columns$/.test(l)) {
    return sheetRequired(ctx) ?? onTool(ctx, "sheets", [planStep("listSpinSheetColumns")]);
  }
  const addColumn =
    /^add\s+(?:a\s+|another\s+|a new\s+)?column\s+(?:called|named)\s+(.+)$|^add\s+columns\s+(.+)$/i.exec(
      t,
    );
  if (addColumn) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const headings = addColumn[1] ? [addColumn[1].trim()] : splitNames(addColumn[2]!, ctx.locale);
    return onTool(
      ctx,
      "sheets",
      headings.map((heading) => planStep("addSpinSheetColumn", { heading })),
    );
  }
  const removeColumn =
    /^(?:remove|delete|drop)\s+(?:the\s+)?(?:column\s+(\d{1,2})|(.+?)\s+column)$/i.exec(t);
  if (removeColumn) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const column = removeColumn[1] ? `column-${removeColumn[1]}` : removeColumn[2]!.trim();
    return onTool(ctx, "sheets", [planStep("removeSpinSheetColumn", { column })]);
  }
  const replace =
    /^replace\s+(?:everything|all(?:\s+the\s+values)?)\s+in\s+(?:the\s+)?(.+?)(?:\s+column)?\s+with\s+(.+)$/i.exec(
      t,
    );
  if (replace) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const column = columnByName(ctx, replace[1]!);
    if (!column) return null;
    return onTool(ctx, "sheets", [
      planStep("replaceSpinSheetColumnValues", {
        column,
        values: splitNames(replace[2]!, ctx.locale),
      }),
    ]);
  }
  const addValues =
    /^(?:add|put|append|include)\s+(.+?)\s+(?:to|in|into)\s+(?:the\s+)?(.+?)(?:\s+column)?$/i.exec(
      t,
    );
  if (addValues && ctx.hasActiveSpinSheet) {
    const column = columnByName(ctx, addValues[2]!);
    if (column) {
      const raw = addValues[1]!.trim();
      if (/^(?:some|a few|more)\s+(?:names|values|items|entries)$/i.test(raw)) {
        return clarify(ctx, "whichValues", {
          vars: { column },
          answerTemplate: `add {answer} to ${column}`,
        });
      }
      return onTool(ctx, "sheets", [
        planStep("addSpinSheetColumnValues", { column, values: splitNames(raw, ctx.locale) }),
      ]);
    }
  }
  const allocCount =
    /^(?:set\s+)?(.+?)(?:'s|’s)\s+allocation\s+count\s+(?:to|at)\s+(\d{1,3})$|^give\s+(.+?)\s+(\d{1,3})\s+results?$/i.exec(
      t,
    );
  if (allocCount) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const participant = (allocCount[1] ?? allocCount[3])!.trim();
    return onTool(ctx, "sheets", [
      planStep("setSpinSheetAllocationCount", {
        participant,
        count: Number(allocCount[2] ?? allocCount[4]),
      }),
    ]);
  }
  const role = /^use\s+(?:the\s+)?(.+?)\s+column\s+as\s+(?:the\s+)?(.+)$/i.exec(t);
  if (role) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const found = ROLE_WORDS.find(([, p]) => p.test(role[2]!.toLowerCase().trim()));
    if (!found) return null;
    return onTool(ctx, "sheets", [
      planStep("setSpinSheetAllocationColumns", { [found[0]]: role[1]!.trim() }),
    ]);
  }
  const allocRepl = /^allocate\s+(with|without)\s+replacement$/.exec(l);
  if (allocRepl) {
    return (
      sheetRequired(ctx) ??
      onTool(ctx, "sheets", [
        planStep("setSpinSheetAllocationReplacement", {
          mode: allocRepl[1] === "with" ? "withReplacement" : "withoutReplacement",
        }),
      ])
    );
  }
  const draw =
    /^(?:draw|pull|pick)\s+(?:(\S+)\s+)?(?:random\s+)?rows?(?:\s+(with|without)\s+replacement)?$|^draw the (?:spin sheet )?rows$/.exec(
      l,
    );
  if (draw || fold(l) === fold(PHRASES[ctx.locale].drawRows)) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const steps: PlanStep[] = [];
    if (draw?.[2])
      steps.push(planStep("setSpinSheetRowOptions", { guardRepeats: draw[2] === "without" }));
    const n = draw?.[1] && !/^the$/.test(draw[1]) ? readNumber(draw[1], ctx.locale) : null;
    if (n !== null) steps.push(planStep("setSpinSheetRowCount", { count: n }));
    steps.push(planStep("drawSpinSheetRows"));
    return onTool(ctx, "sheets", steps);
  }
  if (
    /^(?:generate|generate the (?:spin sheet )?(?:allocation|result|results)|run the allocation|allocate them|do the draw|draw)$/.test(
      l,
    ) &&
    (screenTool(ctx.route) === "sheets" || /allocation/.test(l))
  ) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const allocation =
      ctx.activeSheetShape?.mode === "allocation" ||
      /^generate the (?:spin sheet )?allocation$/.test(l);
    return onTool(ctx, "sheets", [
      planStep(allocation ? "generateSpinSheetAllocation" : "drawSpinSheetRows"),
    ]);
  }
  const importColumn =
    /^(?:import|put|copy|send)\s+(?:the\s+)?(.+?)\s+column\s+(?:into|onto|to|on)\s+(?:the\s+)?(wheel|slots|reels|roster|teams)(?:\s+where\s+(.+?)\s+(?:is|=|equals)\s+(.+))?$/i.exec(
      t,
    );
  if (importColumn) {
    const need = sheetRequired(ctx);
    if (need) return need;
    const into = /wheel/i.test(importColumn[2]!)
      ? "wheel"
      : /slots|reels/i.test(importColumn[2]!)
        ? "slots"
        : "teams";
    const args: Record<string, unknown> = { column: importColumn[1]!.trim(), into };
    if (importColumn[3]) {
      args.whereColumn = importColumn[3].trim();
      args.whereEquals = importColumn[4]!.trim();
    }
    return onTool(ctx, "sheets", [planStep("importSpinSheetColumn", args)]);
  }
  return null;
};

// ---- the locale phrase layer ----------------------------------------------------------------

/** A name of three or more words with a short word inside ("Bartek do automatu", "Борис в
 * слоты") most likely ends in a place the user named: the phrase tables cannot tell, so such a
 * request is left to a model rather than adding a wrong entry. */
function endsInTarget(name: string): boolean {
  const words = name.trim().split(/\s+/);
  return words.length >= 3 && words.slice(1, -1).some((w) => w.length <= 3);
}

/** The phrase tables of every language: verb phrases with what follows them. */
const localePhrases: Rule = (t, ctx) => {
  if (ctx.locale === "en-GB" || ctx.locale === "en-US") return null;
  const english = lexiconRewrite(t, ctx.locale);
  if (english) {
    const result = parseEnglishSteps(english, ctx);
    if (result.kind !== "unsupported") return result;
  }
  const table = PHRASES[ctx.locale];
  const f = fold(t)
    .replace(/[.!?。！？]+$/, "")
    .trim();
  const after = (phrase: string): string | null => {
    const p = fold(phrase);
    if (f.startsWith(`${p} `)) return t.slice(t.length - (f.length - p.length - 1)).trim();
    if (f.startsWith(p) && /[\u3040-\u30ff\u3400-\u9fff\uac00-\ud7af\u0e00-\u0e7f]/.test(p))
      return t.slice(p.length).trim();
    return null;
  };
  const before = (phrase: string): string | null => {
    const p = fold(phrase);
    if (f.endsWith(p) && f.length > p.length)
      return t
        .slice(0, t.length - p.length)
        .replace(/[をを을를\s]+$/, "")
        .trim();
    return null;
  };
  const payload = (phrase: string) => after(phrase) ?? before(phrase);
  const created = payload(table.createWheel);
  if (created) return create(`create a wheel called ${created}`, ctx);
  const renamed = payload(table.renameWheel);
  if (renamed) return rename(`rename the wheel to ${renamed}`, ctx);
  const added = payload(table.addEntries);
  if (added) {
    const names = splitNames(added, ctx.locale);
    if (names.some(endsInTarget)) return unsupported("unsupported-command");
    return addEntries(`add entries ${names.join(", ")}`, ctx);
  }
  const removed = payload(table.removeEntries);
  if (removed) {
    const names = splitNames(removed, ctx.locale);
    if (names.some(endsInTarget)) return unsupported("unsupported-command");
    return removeEntries(`remove entries ${names.join(", ")}`, ctx);
  }
  const count = payload(table.setWinnerCount);
  if (count) {
    const n = readNumber(count, ctx.locale);
    if (n !== null) return winnerCount(`set winner count to ${n}`, ctx);
  }
  const canonical: [string, string][] = [
    [table.spin, "spin the wheel"],
    [table.spinAgain, "spin again"],
    [table.removeWinners, "remove the winners"],
    [table.rollSlots, "roll the slots"],
    [table.drawRows, "draw the rows"],
    [table.generateTeams, "generate the teams"],
    [table.pickName, "pick a name"],
  ];
  for (const [phrase, sentence] of canonical) {
    if (fold(phrase) === f) return parseClauseEnglish(sentence, ctx);
  }
  return null;
};

// ---- surfaces ---------------------------------------------------------------------------

export const RULES: Rule[] = [
  control,
  language,
  stats,
  scroll,
  ambiguousShuffle,
  shortcutsPanel,
  importFile,
  localePhrases,
  namedWheel,
  navigate,
  create,
  rename,
  weight,
  updateEntry,
  replacement,
  winnerCount,
  removeWinners,
  tidy,
  settings,
  slots,
  teams,
  sheets,
  clearWheel,
  spin,
  removeEntries,
  addEntries,
];

/** A lexicon's English sentence, whose steps may be joined by " then ": every step must read. */
function parseEnglishSteps(english: string, ctx: ParseContext): ParseResult {
  const parts = english.split(" then ");
  if (parts.length === 1) return parseClauseEnglish(english, ctx);
  const steps: PlanStep[] = [];
  for (const part of parts) {
    const result = parseClauseEnglish(part, ctx);
    if (result.kind !== "plan") return unsupported("unsupported-command");
    steps.push(...result.plan.actions);
  }
  return plan(steps);
}

function parseClauseEnglish(text: string, ctx: ParseContext): ParseResult {
  for (const rule of RULES) {
    if (rule === localePhrases) continue;
    const result = rule(text, ctx);
    if (result) return result;
  }
  return unsupported("unsupported-command");
}

/** One clause through the rules; "unsupported-command" when none recognises it. */
export function parseClause(text: string, ctx: ParseContext): ParseResult {
  const t = text
    .trim()
    .replace(/\s+/g, " ")
    .replace(/[.!]+$/, "")
    .trim();
  if (!t) return unsupported("unsupported-command");
  for (const rule of RULES) {
    const result = rule(t, ctx);
    if (result) return result;
  }
  // "spin the wheel if everyone is here": read the command; the mood filter then decides.
  const bare = t.replace(
    /[,\s]+(?:if|when|whenever|once|unless|as long as|provided that|until)\s+.+$/i,
    "",
  );
  if (bare !== t && bare.trim()) return parseClause(bare, ctx);
  return unsupported("unsupported-command");
}

export { CANCEL };
