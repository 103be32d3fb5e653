// The command grammar: reads one request against the screen and returns a checked plan, a
// navigation, a control command, a question back or "unsupported" for the models to try.
import { checkPlan, planStep, type PlanStep } from "../plan/plan";
import { stepPolicy } from "../plan/steps";
import { clauseMood, withoutProductNames, type Mood } from "../understanding/analysis";
import { safetyGuard, secondGuard } from "../understanding/guard";
import { socialStrip, withoutOpeningGreeting } from "../understanding/smallTalk";
import { MAX_REQUEST_CHARS, cleanRequest, fold } from "../understanding/text";
import { W, plan } from "./build";
import { parseClause } from "./clause";
import { endsInRepeatCount } from "./lists";
import { correctTypos } from "./typos";
import { PHRASES } from "./phrases";
import type { QuilloLocale } from "../locales";
import {
  screenTool,
  unsupported,
  type ParseContext,
  type ParseResult,
  type SheetShape,
} from "./results";
import { guideByPosition, parseSurface } from "./surfaces";

const FILLERS =
  /^(?:ok(?:ay)? cool|go on and|go ahead and|hang on|scratch that|oops|actually|i think|lets|let's|right|ok(?:ay)?|so|well|alright|um+|uh+|hmm+)\b[\s,]*/i;
const LIST_COLON =
  /^((?:add|include|append|remove|delete|drop|clear|create|make|rename|entries|names|options|people|winners)\s+\S+?):(?!\/\/)\s*/i;

const politeCache = new Map<QuilloLocale, string[]>();

/** The language's polite openers and the English ones, folded, longest first. */
function politeWords(locale: QuilloLocale): string[] {
  let words = politeCache.get(locale);
  if (!words) {
    words = [
      ...PHRASES[locale].polite,
      ...PHRASES["en-GB"].polite,
      "can you",
      "would you",
      "please can you",
      "could you please",
      "can you please",
      "kindly",
    ]
      .map(fold)
      .sort((a, b) => b.length - a.length);
    politeCache.set(locale, words);
  }
  return words;
}

/** Filler openers and the language's polite words removed; "word:" after a verb loses its colon. */
export function cleanCommand(text: string, ctx: ParseContext): string {
  let t = withoutOpeningGreeting(text.trim());
  for (let i = 0; i < 6; i += 1) {
    const next = t.replace(FILLERS, "");
    if (next === t || !next.trim()) break;
    t = next;
  }
  t = t.replace(LIST_COLON, "$1 ");
  // Politeness conditions are not conditions: "if it's ok, spin the wheel".
  t = t
    .replace(
      /^(?:if (?:it'?s|that'?s|it is|that is) (?:ok|okay|alright|fine)|if possible|when you can|when you get a chance)[,\s]+/i,
      "",
    )
    .replace(
      /[,\s]+(?:if (?:it'?s|that'?s|it is|that is) (?:ok|okay|alright|fine)|if possible|when you can|when you get a chance)[.!]*$/i,
      "",
    );
  t = t.replace(/^(?:go|come) and\s+/i, "");
  const polite = politeWords(ctx.locale);
  for (let i = 0; i < 3; i += 1) {
    const f = fold(t);
    const hit = polite.find((p) => f.startsWith(`${p} `) || f.startsWith(`${p}, `));
    if (!hit) break;
    t = t.slice(t.length - (f.length - hit.length)).replace(/^[\s,]+/, "");
  }
  return t.replace(/\s+(?:please|for me|thanks|thank you)[.!]*$/i, "").trim();
}

// ---- clause splitting --------------------------------------------------------------------

const COMMAND_START =
  /^(?:open|go|show|create|make|add|include|remove|delete|clear|empty|rename|call|spin|roll|draw|generate|allocate|shuffle|split|divide|sort|set|choose|select|pick|switch|enter|undo|save|update|change|have|give|use|put|insert|name|want|need|search|find|list|get|check|explain|recommend|activate|launch|copy|pause|enable|disable|revoke|join|leave|close|send|start|stop|duplicate|sign|run|mute|unmute|turn|take|import)\b\s+\S|^(?:spin|roll|generate|shuffle|undo|stop|cancel|close)(?:\s+(?:it|again|them|now))?$|^(?:\d+|one|two|three|four|five|six|seven|eight|nine|ten)\s+(?:winners?|teams?)\b|^the results? (?:are|is)\b|^the (?:first|second|third|fourth|fifth|sixth) column\b/i;
const CONNECTIVE =
  /(,\s*(?:and\s+)?(?:then\s+)?|\s+and\s+then\s+|\s+then\s+|\s+and\s+|\s+next\s+|,?\s+after that\s+|\s+afterwards\s+|\s+also\s+|\s+finally\s+)/gi;
const LIST_WORD = /\b(?:entries|names|values|options|items|roster|participants|people)\s*$/i;
const ONLY_FILLER =
  /^(?:go on|ok|okay|thanks|thank you|yeah|yes|sure|i reckon|cheers|cool|please)$/i;

/** Sentences, then pieces at connectives whose next words start a new command. */
export function splitCommandClauses(text: string): string[] {
  const sentences = text
    .split(/[!?]+|(?<![\p{L}\p{N}])\.|\.(?![\p{L}\p{N}])|\r?\n|;/u)
    .map((s) => s.trim())
    .filter(Boolean);
  const pieces: string[] = [];
  for (const sentence of sentences) {
    let rest = sentence;
    let cuts = 0;
    while (cuts < 12) {
      CONNECTIVE.lastIndex = 0;
      let cut: { at: number; len: number } | null = null;
      let m: RegExpExecArray | null;
      while ((m = CONNECTIVE.exec(rest))) {
        const before = rest.slice(0, m.index);
        const after = rest.slice(m.index + m[0].length);
        if (!COMMAND_START.test(after)) continue;
        if (
          m[0].includes(",") &&
          LIST_WORD.test(before) &&
          !/^(?:split|divide|put)\b.*\bteams?\b/i.test(after)
        )
          continue;
        if (/\bcolumn$/i.test(before) && /^call it\b/i.test(after)) continue;
        cut = { at: m.index, len: m[0].length };
        break;
      }
      if (!cut) break;
      pieces.push(rest.slice(0, cut.at));
      rest = rest.slice(cut.at + cut.len);
      cuts += 1;
    }
    pieces.push(rest);
  }
  return pieces.map((p) => p.trim()).filter((p) => p && !ONLY_FILLER.test(p));
}

// ---- simulated screen between clauses ----------------------------------------------------

const TOOL_ROUTE: Record<string, string> = {
  wheel: "/wheelspin",
  slots: "/slots",
  spinSheet: "/spinsheet",
  teams: "/teams",
};

function afterSteps(ctx: ParseContext, steps: readonly PlanStep[]): ParseContext {
  let next: ParseContext = ctx;
  for (const step of steps) {
    const a = step.args;
    if (step.type === "navigate" && TOOL_ROUTE[a.destination as string]) {
      next = { ...next, route: TOOL_ROUTE[a.destination as string]! };
    } else if (step.type === "createWheel" || step.type === "createSlotSet") {
      next = {
        ...next,
        activeWheel: { id: "__ACTIVE__", title: String(a.title), entries: [], updatedAt: "" },
        wheelTitles: [...next.wheelTitles, String(a.title)],
      };
    } else if (step.type === "addWheelEntries" || step.type === "addSlotEntries") {
      const wheel = next.activeWheel;
      if (wheel) {
        const added = (a.entries as string[]).map((text, i) => ({
          id: `pending-${wheel.entries.length + i}`,
          text,
        }));
        next = { ...next, activeWheel: { ...wheel, entries: [...wheel.entries, ...added] } };
      }
    } else if (step.type === "createSpinSheet") {
      const shape: SheetShape = {
        mode: "standard",
        columns: [
          { heading: "Column 1", filled: 0 },
          { heading: "Column 2", filled: 0 },
        ],
        participantColumn: null,
        quantityColumn: null,
        poolColumn: null,
      };
      next = { ...next, hasActiveSpinSheet: true, activeSheetShape: shape };
    } else if (step.type === "renameSpinSheetColumn" || step.type === "addSpinSheetColumn") {
      const shape = next.activeSheetShape;
      if (shape && shape.columns.length < 12) {
        const heading = String(a.heading);
        const columns =
          step.type === "addSpinSheetColumn"
            ? [...shape.columns, { heading, filled: 0 }]
            : shape.columns.map((c, i) =>
                `column-${i + 1}` === a.column || c.heading === a.column ? { ...c, heading } : c,
              );
        next = { ...next, activeSheetShape: { ...shape, columns } };
      }
    } else if (step.type === "setSpinSheetMode") {
      const shape = next.activeSheetShape;
      if (shape)
        next = { ...next, activeSheetShape: { ...shape, mode: a.mode as SheetShape["mode"] } };
    } else if (step.type === "setTeamsRoster" || step.type === "addTeamsParticipants") {
      const names =
        step.type === "setTeamsRoster"
          ? (a.names as string[])
          : [...next.teamsRoster, ...(a.names as string[])];
      next = { ...next, teamsRoster: names, teamsRosterCount: names.length };
    } else if (step.type === "setTeamsRosterFromResult") {
      next = { ...next, teamsRosterCount: Math.max(1, next.teamsRosterCount) };
    }
  }
  return next;
}

const CHAT_OR_ADD =
  /^(?:add|include|append|put|set (?:the )?(?:roster|values)|send (?:a )?(?:chat )?message)\b/i;

function parseClauses(clauses: string[], text: string, ctx: ParseContext): ParseResult {
  for (const clause of clauses) {
    if (!CHAT_OR_ADD.test(clause) && secondGuard(clause)) return unsupported("unsafe-command");
  }
  let screen = ctx;
  const steps: PlanStep[] = [];
  for (const clause of clauses) {
    let result = parseClause(clause, screen);
    if (result.kind === "unsupported" && result.reason === "unsupported-command") {
      result = parseSurface(clause, screen) ?? result;
    }
    if (result.kind === "unsupported" || result.kind === "clarification") {
      const rewritten = casualRewrite(clause, screen);
      if (rewritten) result = parseRewritten(rewritten, screen) ?? result;
    }
    if (result.kind === "navigate") {
      const destination = result.destination;
      const step = planStep("navigate", { destination });
      steps.push(step);
      screen = afterSteps(screen, [step]);
      continue;
    }
    if (result.kind !== "plan")
      return result.kind === "unsupported" ? result : unsupported("unsupported-command");
    steps.push(...result.plan.actions);
    screen = afterSteps(screen, result.plan.actions);
  }
  // A draw before a team split "of the winners" feeds the roster from the genuine result.
  if (/\b(?:winners?|results?)\b/i.test(text)) {
    const draw = steps.findIndex((s) => s.type === "spinWheel" || s.type === "rollSlots");
    const split = steps.findIndex(
      (s, i) => i > draw && (s.type === "setTeamCount" || s.type === "generateTeams"),
    );
    if (draw >= 0 && split > draw) {
      steps[draw] = planStep(steps[draw]!.type, { ...steps[draw]!.args, saveResultAs: "winners" });
      const rosterAt = steps.findIndex(
        (s, i) => i > draw && i < split && s.type === "setTeamsRoster",
      );
      if (rosterAt >= 0) steps.splice(rosterAt, 1);
      const at = steps.findIndex(
        (s, i) => i > draw && (s.type === "setTeamCount" || s.type === "generateTeams"),
      );
      steps.splice(at, 0, planStep("setTeamsRosterFromResult", { resultRef: "winners" }));
    }
  }
  return plan(dedupeNavigation(steps));
}

/** Consecutive navigations to the same place collapse into one. */
function dedupeNavigation(steps: PlanStep[]): PlanStep[] {
  return steps.filter(
    (s, i) =>
      !(
        s.type === "navigate" &&
        i > 0 &&
        steps[i - 1]!.type === "navigate" &&
        steps[i - 1]!.args.destination === s.args.destination
      ),
  );
}

// ---- casual rewrites ---------------------------------------------------------------------

function parseRewritten(text: string, ctx: ParseContext): ParseResult | null {
  const result = requestParser(text, ctx);
  return result.kind === "plan" || result.kind === "navigate" ? result : null;
}

/** Everyday phrasings turned into the sentence the grammar reads, or null. */
export function casualRewrite(text: string, ctx: ParseContext): string | null {
  if (text.length > 200) return null;
  const l = text
    .toLowerCase()
    .replace(/[’']/g, "'")
    .replace(/[.!]+$/, "")
    .trim();
  if (/^what guides are there$|^list all the guides$|^show (?:me )?all the guides$/.test(l))
    return "list guides";
  const screen = screenTool(ctx.route);
  if (screen === "slots") {
    if (/^(?:give it a go|have another go|have a go|spin|spin it|pull the lever|go again)$/.test(l))
      return "roll the slots";
    if (/^(?:clear|empty) the (?:reels|set)$/.test(l)) return "remove all slot entries";
    const rename = /^rename this set to (.+)$/i.exec(text);
    if (rename) return `rename the set to ${rename[1]}`;
    const set =
      /^make a (?:slot )?set called (.+?) with (.+?)(?:,?\s+then roll(?: it| them)?)?$/i.exec(text);
    if (set)
      return `make a slot set called ${set[1]} then add ${set[2]}${/then roll/i.test(text) ? " then roll the slots" : ""}`;
    return null;
  }
  if (screen === "sheets") {
    if (/^(?:run the allocation|do the draw|allocate them|allocate)$/.test(l)) return "generate";
    return null;
  }
  if (screen === "teams") return null;
  if (
    /^(?:pick a winner|choose someone at random|choose a winner|give it a whirl|have a go|give it a go|pick someone at random|draw a winner)$/.test(
      l,
    )
  )
    return "spin the wheel";
  const pick = /^(?:pick|choose|draw)\s+(\S+)\s+winners$/.exec(l);
  if (pick) return `set winners to ${pick[1]} then spin`;
  if (
    /^(?:wipe everything|remove everyone off it|remove everyone|clear everything|wipe it)$/.test(l)
  )
    return "clear the wheel";
  const clearAdd = /^clear (?:it|the wheel|everything) and (?:then )?add (.+)$/i.exec(text);
  if (clearAdd) return `clear the wheel then add ${clearAdd[1]}`;
  const change = /^change (.+?) to (.+)$/i.exec(text);
  if (change && ctx.activeWheel) {
    const f = fold(change[1]!).trim();
    if (ctx.activeWheel.entries.filter((e) => fold(e.text).trim() === f).length === 1) {
      return `update entry ${change[1]} to ${change[2]}`;
    }
  }
  return null;
}

// ---- plan guards, mood and names ---------------------------------------------------------

const ADDS_NAMES = new Set([
  "addWheelEntries",
  "addSlotEntries",
  "addTeamsParticipants",
  "setTeamsRoster",
  "createSlotSet",
  "createWheel",
]);
const REMOVES = new Set(["removeWheelEntries", "removeSlotEntries", "removeTeamsParticipants"]);
const DRAWS = new Set([
  "spinWheel",
  "rollSlots",
  "generateTeams",
  "drawSpinSheetRows",
  "generateSpinSheetAllocation",
  "allocateRandomly",
  "pickTeamsName",
  "startLiveConfiguredSpin",
]);
const COUNT_WORD =
  "(?:\\d{1,3}|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|twenty|a few|some|several|a bunch of|a load of)";
const TOOL_NOUNS =
  /^(?:teams|winners|columns|rows|seconds|secs|minutes|reels|times|results|entries|values|spins|slots|sheets|wheels|players|names|people|participants)$/;
const GRAMMAR_NAMES = new Set(
  "a an the some any all every each this that these those it them one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty first second third fourth fifth sixth entries entry column columns wheel wheels team teams result results pool names name add create spin roll and then with please to on of or".split(
    " ",
  ),
);

const POINTING_WORDS = new Set(
  "a an the some any all every each this that these those it them and then with to on of or please".split(
    " ",
  ),
);

const INVENTED = new RegExp(
  `\\b${COUNT_WORD}\\s+(?:(?:random|famous|different|made up|fake|cool|funny)\\s+)*([a-z]+s)\\b`,
  "g",
);

function inventsList(text: string): boolean {
  const l = text.toLowerCase();
  if (/\bfull of\b|\bwith (?:some|random|famous)\b/.test(l)) return true;
  const re = INVENTED;
  re.lastIndex = 0;
  let m: RegExpExecArray | null;
  while ((m = re.exec(l))) {
    const noun = m[1]!;
    if (
      TOOL_NOUNS.test(noun) &&
      !/(?:random|famous|different|made up|fake|cool|funny)\s+\S+$/.test(m[0])
    )
      continue;
    return true;
  }
  return /\bthe (?:\d+|two|three|four|five|six|seven|eight|nine|ten) [a-z]+ of\b/.test(l);
}

function planGuards(text: string, ctx: ParseContext, steps: readonly PlanStep[]): boolean {
  const l = text.toLowerCase();
  const target =
    /\b(?:to|on|in|into) the (.+?) wheel\b|\bwheel called (.+?)(?:$|[,.]| and | then )/i.exec(text);
  if (target) {
    const name = fold(target[1] ?? target[2] ?? "").trim();
    const active = fold(ctx.activeWheel?.title ?? "").trim();
    if (name && name !== active && !["", "the", "my", "this"].includes(name)) {
      const firstWheelUse = steps.findIndex((s) => s.args.wheelId !== undefined);
      const firstSelect = steps.findIndex(
        (s) => s.type === "selectWheel" || s.type === "createWheel",
      );
      if (firstWheelUse >= 0 && (firstSelect < 0 || firstSelect > firstWheelUse)) return false;
    }
  }
  const adds = steps.some((s) => ADDS_NAMES.has(s.type) && (s.args.entries || s.args.names));
  if (
    adds &&
    endsInRepeatCount(text.replace(/\s+(?:to|on) (?:the )?(?:wheel|slots|roster)\s*$/i, ""))
  )
    return false;
  if (
    /\b(?:except|but|apart from|other than|excluding|besides|save for)\b/.test(l) &&
    steps.some((s) => REMOVES.has(s.type))
  )
    return false;
  if (adds && inventsList(text)) return false;
  return true;
}

const WITHHELD_ALL = new Set<Mood>(["question", "negated", "hypothetical", "reported"]);

function moodFilter(text: string, steps: PlanStep[]): PlanStep[] {
  // "who is it" asks Teams to pick a name; it is no question about a result.
  if (/^who is it\??$/i.test(text.trim())) return steps;
  const mood = clauseMood(text);
  if (mood === "imperative") return steps;
  if (mood === "conditional" || mood === "describing")
    return steps.filter((s) => !DRAWS.has(s.type));
  if (WITHHELD_ALL.has(mood)) {
    // Only read-only steps survive a question, a negation, a hypothesis or a report.
    return steps.filter((s) => stepPolicy(s.type).risk === 0 && !stepPolicy(s.type).mutates);
  }
  return steps;
}

function nameChecks(text: string, steps: PlanStep[]): PlanStep[] | null {
  if (/^\s*the\s+\S+\s+column\b/i.test(text)) {
    if (steps.some((s) => ADDS_NAMES.has(s.type) && (s.args.entries || s.args.names))) return null;
  }
  const esc = (name: string) => name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  const inList = (name: string) =>
    new RegExp(`(?:^|[,:;]|\\band)\\s*${esc(name)}\\s*(?:[,;]|$|\\band\\b)`, "i").test(text);
  // A word such as "the" or "them" counts as a name only in a typed list or where a name is due.
  const namedPointing = (name: string) =>
    (/[,;:]/.test(text) && inList(name)) ||
    new RegExp(`(?:called|named|with|entries|names)\\s+["“']?${esc(name)}`, "i").test(text) ||
    quoted(name);
  const named = (name: string) =>
    inList(name) ||
    new RegExp(
      `(?:called|named|with|entries|names|add|include|append)\\s+["“']?${name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`,
      "i",
    ).test(text) ||
    new RegExp(`["“']${name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}["”']`).test(text);
  const quoted = (name: string) =>
    new RegExp(`["“']${name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}["”']`).test(text);
  const out: PlanStep[] = [];
  for (const step of steps) {
    const key = step.args.entries ? "entries" : step.args.names ? "names" : null;
    if (!ADDS_NAMES.has(step.type) || !key) {
      out.push(step);
      continue;
    }
    const list = step.args[key] as string[];
    const isGrammar = (n: string) => {
      const words = fold(n)
        .split(/[^\p{L}\p{N}]+/u)
        .filter(Boolean);
      if (!words.every((w) => GRAMMAR_NAMES.has(w))) return false;
      // "Seven" typed in a list is a name; "the entries" or "them" points at one.
      if (POINTING_WORDS.has(words[0]!)) return !namedPointing(n);
      return !named(n);
    };
    if (list.every(isGrammar)) return null;
    const kept = list.filter((n) => !isGrammar(n));
    out.push(planStep(step.type, { ...step.args, [key]: kept }));
  }
  return out;
}

function completions(text: string, steps: PlanStep[]): PlanStep[] {
  const l = text.toLowerCase();
  const out = [...steps];
  const setsTeams = out.some((s) => s.type === "setTeamCount");
  if (
    setsTeams &&
    !out.some((s) => s.type === "generateTeams") &&
    /\b(?:split|divide|sort|group|form|generate|shuffle)\b.*\bteams?\b|\bmake \S+ teams\b/.test(
      l,
    ) &&
    !/\bmake it\b|\bset the count\b/.test(l)
  ) {
    out.push(planStep("generateTeams"));
  }
  if (
    out.some((s) => s.type === "setWinnerCount") &&
    !out.some((s) => s.type === "spinWheel") &&
    /\bspin\b/.test(l)
  ) {
    out.push(planStep("spinWheel", W));
  }
  return out;
}

// ---- the pipeline -------------------------------------------------------------------------

function requestParser(text: string, ctx: ParseContext): ParseResult {
  const clauses = splitCommandClauses(text);
  if (clauses.length > 1) return parseClauses(clauses, text, ctx);
  const single = clauses[0] ?? text;
  let result = parseClause(single, ctx);
  if (
    result.kind === "language" ||
    result.kind === "control" ||
    result.kind === "scroll" ||
    result.kind === "stats"
  ) {
    return result;
  }
  if (
    result.kind === "navigate" &&
    result.destination === "shares" &&
    /\b(?:list|show)\b/i.test(single) &&
    ctx.authenticated
  ) {
    return plan([planStep("listShareLinks")]);
  }
  if (result.kind === "unsupported") {
    const surface = parseSurface(single, ctx);
    if (surface) return surface;
    const guide = guideByPosition(single, ctx);
    if (guide) return guide;
    const core = socialStrip(single).core;
    if (core && fold(core) !== fold(single)) {
      const again = parseClause(core, ctx);
      if (again.kind !== "unsupported") result = again;
    }
  }
  return result;
}

export interface GrammarOptions {
  /** Skip the casual rewrites (used when reading a rewrite's own output). */
  readonly noRewrites?: boolean;
}

/** The text the grammar reads: openers and fillers removed, typos corrected. The random-action
 * filter reads the same text, so a draw asked for with a typo ("spinn") is still asked for. */
export function grammarText(text: string, ctx: ParseContext): string {
  return correctTypos(cleanCommand(text, ctx), ctx.locale);
}

/** Reads a request with the command grammar. Never throws. */
export function parseCommand(
  raw: string,
  ctx: ParseContext,
  options: GrammarOptions = {},
): ParseResult {
  const text = cleanRequest(raw);
  if (!text) return unsupported("unsupported-command");
  // Longer texts are never read word by word: they cannot be understood with certainty.
  if (text.length > MAX_REQUEST_CHARS) return unsupported("unsupported-command", "too-long");
  if (safetyGuard(text)) return unsupported("unsafe-command");
  const command = grammarText(text, ctx);
  let result = requestParser(command, ctx);
  if (result.kind === "unsupported" && result.reason === "unsafe-command") return result;
  const slotsSpinOnly =
    screenTool(ctx.route) === "slots" &&
    result.kind === "plan" &&
    result.plan.actions.every((s) => s.type === "spinWheel" || s.type === "navigate") &&
    !/\bwheel\b/i.test(command);
  if (
    !options.noRewrites &&
    (result.kind === "unsupported" || result.kind === "clarification" || slotsSpinOnly)
  ) {
    const rewritten = casualRewrite(command, ctx);
    const reread = rewritten ? parseRewritten(rewritten, ctx) : null;
    if (reread) result = reread;
    else if (slotsSpinOnly) return unsupported("unsupported-command");
  }
  if (result.kind === "navigate") {
    const rest = withoutProductNames(command).replace(
      /^\s*(?:open|go to|show me|show|take me to|switch to)\b/,
      "",
    );
    if (/\b(?:add|remove|delete|spin|roll|draw|rename|create|clear|generate|split)\b/.test(rest)) {
      return unsupported("unsupported-command");
    }
    return result;
  }
  if (result.kind !== "plan") return result;
  let steps = completions(command, [...result.plan.actions]);
  if (!planGuards(command, ctx, steps)) return unsupported("unsupported-command");
  steps = moodFilter(command, steps);
  if (steps.length === 0) return unsupported("unsupported-command");
  const named = nameChecks(command, steps);
  if (!named || named.length === 0) return unsupported("unsupported-command");
  const checked = checkPlan({ schemaVersion: "1", actions: named });
  if (!checked.ok) return unsupported("limit-exceeded", checked.code);
  return { ...result, plan: checked.plan };
}
