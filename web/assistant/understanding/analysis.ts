// Request analysis: the steps and tools a request names, the mood of its clauses, the draws it
// asks for, how complex it is and what a plan must cover. Shared by the grammar and the models.
import { allLexiconPatterns } from "../grammar/lexicons";
import { PHRASES } from "../grammar/phrases";
import { once } from "../once";
import { fold, phraseRegExp } from "./text";

export type ToolId =
  | "wheel"
  | "slots"
  | "sheets"
  | "teams"
  | "templates"
  | "library"
  | "guides"
  | "shortcuts"
  | "shares"
  | "live"
  | "profile";

export const DRAW_TOOLS: readonly ToolId[] = ["wheel", "slots", "sheets", "teams"];
const SIDE_TOOLS: readonly ToolId[] = [
  "templates",
  "library",
  "profile",
  "guides",
  "shortcuts",
  "shares",
  "live",
];

const translatedNames = (tool: "wheel" | "slots" | "sheets" | "teams") =>
  Object.values(PHRASES).map((t) => t.tools[tool]);

// Product names first: they are removed before the word search so "Spin Sheets" is no spin.
const PRODUCT_NAMES = once((): [ToolId, RegExp][] => [
  ["sheets", phraseRegExp(["spin sheets", "spin sheet", ...translatedNames("sheets")])],
  ["slots", phraseRegExp(["slot reels", "slot reel", ...translatedNames("slots")])],
  ["wheel", phraseRegExp(["wheel spin", ...translatedNames("wheel")])],
  ["teams", phraseRegExp(["team picker", ...translatedNames("teams")])],
]);

const TOOL_WORDS = once((): [ToolId, RegExp][] => [
  [
    "templates",
    phraseRegExp([
      "template",
      "templates",
      "plantilla",
      "plantillas",
      "modele",
      "modeles",
      "vorlage",
      "vorlagen",
      "modello",
      "modelli",
      "模板",
      "テンプレート",
      "템플릿",
    ]),
  ],
  [
    "library",
    phraseRegExp([
      "library",
      "saved items",
      "saved wheels",
      "my saves",
      "biblioteca",
      "bibliotheque",
      "bibliothek",
      "库",
      "ライブラリ",
      "라이브러리",
    ]),
  ],
  [
    "guides",
    phraseRegExp([
      "guide",
      "guides",
      "tutorial",
      "tutorials",
      "guia",
      "guias",
      "leitfaden",
      "anleitung",
      "指南",
      "ガイド",
      "가이드",
    ]),
  ],
  [
    "shortcuts",
    phraseRegExp([
      "shortcut",
      "shortcuts",
      "atajos",
      "raccourcis",
      "verknupfungen",
      "scorciatoie",
      "快捷方式",
      "ショートカット",
      "바로가기",
    ]),
  ],
  [
    "shares",
    phraseRegExp([
      "share link",
      "share links",
      "shared link",
      "shares",
      "share",
      "enlace",
      "lien de partage",
      "freigabelink",
      "链接",
      "共有リンク",
      "공유 링크",
    ]),
  ],
  [
    "live",
    phraseRegExp([
      "live room",
      "live rooms",
      "live",
      "sala en vivo",
      "salon en direct",
      "live raum",
      "直播",
      "ライブ",
      "라이브",
    ]),
  ],
  [
    "profile",
    phraseRegExp([
      "profile",
      "account",
      "display name",
      "sign out",
      "log out",
      "dark mode",
      "light mode",
      "theme",
      "perfil",
      "profil",
      "konto",
      "profilo",
      "个人资料",
      "プロフィール",
      "프로필",
    ]),
  ],
  [
    "sheets",
    phraseRegExp([
      "sheet",
      "sheets",
      "row",
      "rows",
      "column",
      "columns",
      "spreadsheet",
      "hoja",
      "hojas",
      "feuille",
      "feuilles",
      "blatt",
      "tabelle",
      "foglio",
      "表格",
      "シート",
      "시트",
      "allocation",
    ]),
  ],
  [
    "slots",
    phraseRegExp([
      "slots",
      "slot",
      "reels",
      "reel",
      "slot machine",
      "tragaperras",
      "machine a sous",
      "rouleaux",
      "walzen",
      "rulli",
      "老虎机",
      "スロット",
      "슬롯",
      "lever",
    ]),
  ],
  [
    "teams",
    phraseRegExp([
      "teams",
      "team",
      "groups",
      "roster",
      "participants",
      "equipos",
      "equipes",
      "mannschaften",
      "squadre",
      "团队",
      "队",
      "チーム",
      "팀",
      "times",
      "equipas",
    ]),
  ],
  [
    "wheel",
    phraseRegExp([
      "wheel",
      "wheels",
      "winners",
      "winner",
      "spinner",
      "ruleta",
      "roue",
      "glucksrad",
      "rad",
      "ruota",
      "kolo",
      "колесо",
      "转盘",
      "ホイール",
      "휠",
      "roleta",
      "entries",
    ]),
  ],
]);

/** Tools named in a text, in order of first mention, product names first. */
const PRODUCT_NAMES_GLOBAL = once((): [ToolId, RegExp][] =>
  PRODUCT_NAMES().map(([tool, p]) => [tool, new RegExp(p.source, "gu")]),
);

// One request asks the same questions of its text many times (each draw step, each clause):
// small memos keep the answer for the last few hundred texts. Both functions are pure.
function memo<T>(limit: number, compute: (text: string) => T): (text: string) => T {
  const cache = new Map<string, T>();
  return (text) => {
    const hit = cache.get(text);
    if (hit !== undefined) return hit;
    const value = compute(text);
    if (cache.size >= limit) cache.clear();
    cache.set(text, value);
    return value;
  };
}

export function detectTools(text: string): ToolId[] {
  return [...toolsOf(text)];
}

const toolsOf = memo<readonly ToolId[]>(512, (text) => {
  let rest = fold(text).replace(/[^\p{L}\p{N}\p{M}]+/gu, " ");
  const found: { tool: ToolId; at: number }[] = [];
  for (const [tool, global] of PRODUCT_NAMES_GLOBAL()) {
    rest = rest.replace(global, (match, offset: number) => {
      found.push({ tool, at: offset });
      return " ".repeat(match.length);
    });
  }
  for (const [tool, pattern] of TOOL_WORDS()) {
    const m = pattern.exec(rest);
    if (m) found.push({ tool, at: m.index });
  }
  found.sort((a, b) => a.at - b.at);
  let tools = [...new Set(found.map((f) => f.tool))];
  // A side tool named in the text is the only one that counts ("the wheel templates").
  const side = tools.filter((t) => SIDE_TOOLS.includes(t));
  if (side.length > 0) tools = side;
  return tools;
});

/** Product names blanked out, so their words are never read as verbs. */
export function withoutProductNames(text: string): string {
  // Only names of several words hide verbs ("Spin Sheets"); "Teams" stays a word.
  return fold(text).replace(MULTI_WORD_NAMES(), (m) => " ".repeat(m.length));
}

const MULTI_WORD_NAMES = once(
  () =>
    new RegExp(
      phraseRegExp(
        [
          "spin sheets",
          "spin sheet",
          "slot reels",
          "slot reel",
          "wheel spin",
          "team picker",
        ].concat(
          (["wheel", "slots", "sheets", "teams"] as const).flatMap((t) =>
            translatedNames(t).filter((n) => /\s|-/.test(n)),
          ),
        ),
      ).source,
      "gu",
    ),
);

const ACTION_VERBS = [
  "add",
  "create",
  "make",
  "build",
  "rename",
  "set",
  "switch",
  "populate",
  "fill",
  "import",
  "export",
  "generate",
  "spin",
  "roll",
  "draw",
  "split",
  "divide",
  "open",
  "write",
  "put",
  "enable",
  "disable",
  "assign",
  "shuffle",
  "remove",
  "delete",
  "clear",
  "reset",
  "swap",
  "replace",
];
const NOT_AFTER = new Set([
  "a",
  "an",
  "the",
  "one",
  "each",
  "every",
  "more",
  "new",
  "this",
  "that",
]);
const EDIT_WORDS =
  /\b(?:add|create|make|build|rename|set|populate|fill|import|export|generate|spin|roll|draw|split|divide|put|enable|disable|assign|shuffle|remove|delete|clear|reset|swap|replace|change|update|edit)\b/;
const NAVIGATION_ONLY =
  /^(?:please\s+)?(?:open|go to|goto|navigate to|take me to|switch to|show me|show|launch|start|bring up|the)\b/;

export interface AnalysisStep {
  readonly text: string;
  readonly tool: ToolId | null;
  readonly namesTool: boolean;
  readonly asksDraw: boolean;
  readonly navigationOnly: boolean;
}

export interface RequestAnalysis {
  readonly steps: readonly AnalysisStep[];
  readonly tools: readonly ToolId[];
  readonly multiTool: boolean;
  readonly multiStep: boolean;
  readonly navigationOnly: boolean;
}

/** Sentences: line breaks, sentence ends, " then " and " after that ". */
export function splitSentences(text: string): string[] {
  return text
    .replace(/\b(?:go|come) and (?=\w)/gi, "")
    .split(/\r?\n|(?<=[.!?;])\s+|[;]|\s+(?:and\s+)?then\s+|,?\s+after that\s+/i)
    .map((s) => s.replace(/^[\s,.;!?]+|[\s,.;!?]+$/g, ""))
    .filter(Boolean);
}

/** Clauses of one sentence: cut before an action verb that does not follow an article. */
export function splitClauses(sentence: string): string[] {
  const masked = withoutProductNames(sentence);
  const words = [...masked.matchAll(/\S+/g)];
  const cuts: number[] = [];
  for (let i = 1; i < words.length && cuts.length < 12; i += 1) {
    const w = words[i]![0].replace(/[^\p{L}\p{N}]/gu, "");
    const prev = words[i - 1]![0].replace(/[^\p{L}\p{N}]/gu, "");
    if (ACTION_VERBS.includes(w) && !NOT_AFTER.has(prev) && i > 1) cuts.push(words[i]!.index);
  }
  const out: string[] = [];
  let start = 0;
  for (const at of cuts) {
    out.push(sentence.slice(start, at));
    start = at;
  }
  out.push(sentence.slice(start));
  return out
    .map((c) => c.replace(/^[\s,]+|[\s,]+$/g, "").replace(/\s+(?:and|&)$/i, ""))
    .filter(Boolean);
}

export function analyseRequest(text: string): RequestAnalysis {
  const steps: AnalysisStep[] = [];
  let previous: ToolId | null = null;
  for (const sentence of splitSentences(text)) {
    for (const clause of splitClauses(sentence)) {
      const named = detectTools(clause);
      const tool: ToolId | null = named[0] ?? previous;
      const plain = fold(clause)
        .replace(/[^\p{L}\p{N}\s]/gu, " ")
        .replace(/\s+/g, " ")
        .trim();
      steps.push({
        text: clause,
        tool,
        namesTool: named.length > 0,
        asksDraw: drawTypesAsked(clause).length > 0,
        navigationOnly:
          named.length > 0 &&
          (NAVIGATION_ONLY.test(plain) || /\bpage\b/.test(plain)) &&
          !EDIT_WORDS.test(withoutProductNames(plain).replace(/^\s*(?:open|show|start)\b/, "")),
      });
      previous = tool;
    }
  }
  const tools = [...new Set(steps.flatMap((s) => detectTools(s.text)))];
  return {
    steps,
    tools,
    multiTool: tools.filter((t) => DRAW_TOOLS.includes(t)).length > 1,
    multiStep: steps.length > 1,
    navigationOnly: steps.length > 0 && steps.every((s) => s.navigationOnly),
  };
}

// ---- Mood ------------------------------------------------------------------------------

export type Mood =
  | "question"
  | "describing"
  | "negated"
  | "hypothetical"
  | "reported"
  | "conditional"
  | "imperative";

const COMMAND_VERBS =
  "open|add|remove|delete|spin|roll|draw|split|set|create|make|rename|clear|put|generate|shuffle|sort|pick|choose|select|show|list|undo|stop|take|give|change|update|import|switch|turn|allocate|help|get|find|search|copy|join|leave|close|send|start|use|divide|include|mute";
const STEMS =
  "spin|roll|draw|generate|shuffle|allocate|add|include|remove|delete|clear|create|rename|overwrite|change|save|export|import|populate|touch|pick|split|divide|set|wipe|start|host|join|leave|close|send|share|copy|activate|duplicate|use";
const LEAD = "^(?:(?:hey|hi|ok|okay|so|um|well|and|but|quillo)\\s+)*";
const QUESTION = new RegExp(
  `${LEAD}(?:what|why|how|who|when|where|which|does|is|are|was|should|do you|have they|has it)\\b|${LEAD}(?:can|could|would|will|shall)\\s+you\\s+(?!(?:please\\s+)?(?:${COMMAND_VERBS})\\b)`,
);
const DESCRIBING =
  /\b(?:the spin is|the spin (?:sound|speed|duration|animation|time)|spin(?:s|ning)? (?:for|lasting) \d+(?:\.\d+)? ?(?:s|secs?|seconds?|ms|milliseconds?|minutes?|mins?)\b|after each spin|per draw|between spins|each spin takes)\b/;
const NEGATED = new RegExp(
  `\\b(?:dont|do not|never|no|not|avoid|skip|hold off(?: on)?|instead of|without|leave|stop|wait|before you|halt|pause)\\s+(?:\\S+\\s+){0,2}?(?:${STEMS})\\w*\\b|\\bleave\\b.*\\balone\\b|\\bon no account\\b|\\bno need to\\b`,
);
const HYPOTHETICAL =
  /\b(?:whether|suppose|supposing|imagine|assuming|hypothetically|in theory|what if|would|ever|could)\b/;
const COULD_YOU_REQUEST = new RegExp(
  `^(?:could|would|can) you (?:please )?(?:${COMMAND_VERBS})\\b`,
);
const REPORTED =
  /\b(?:i have|ive|we have|weve|we were|i was|already|yesterday|last (?:week|time|night)|i might|we might|later|tomorrow|not yet|spun|added|created|won|removed|deleted|generated|rolled|drew|picked)\b/;
const EDIT_START = new RegExp(`^(?:please\\s+)?(?:${COMMAND_VERBS})\\b`);
const CONDITIONAL =
  /\b(?:if|only if|unless|provided that|as long as|once|until|after you|whenever|when)\b/;
const POLITE_CONDITION =
  /\b(?:if (?:thats|that is|its|it is) (?:ok|okay|alright|fine)|if possible|if you can|if you could|if you dont mind|when you can|when you get a chance|when youre ready|when ready)\b/g;

function moodForm(clause: string): string {
  return fold(clause)
    .replace(/[^\p{L}\p{N}\p{M}?\s]/gu, " ")
    .replace(/\s+/g, " ")
    .trim();
}

export function clauseMood(clause: string): Mood {
  const raw = clause.trim();
  const t = moodForm(raw);
  if (raw.endsWith("?") || QUESTION.test(t)) return "question";
  if (DESCRIBING.test(t)) return "describing";
  if (NEGATED.test(t)) return "negated";
  if (HYPOTHETICAL.test(t) && !COULD_YOU_REQUEST.test(t)) return "hypothetical";
  const reportedText = EDIT_START.test(t) ? "" : t;
  if (reportedText && REPORTED.test(reportedText)) return "reported";
  if (CONDITIONAL.test(t.replace(POLITE_CONDITION, " "))) return "conditional";
  return "imperative";
}

// ---- Draws asked for -------------------------------------------------------------------

export type DrawType =
  | "spinWheel"
  | "generateTeams"
  | "pickTeamsName"
  | "drawSpinSheetRows"
  | "rollSlots"
  | "allocateRandomly"
  | "generateSpinSheetAllocation"
  | "startLiveConfiguredSpin";

const localePhrases = (pick: (t: (typeof PHRASES)["en-GB"]) => string[]) =>
  Object.values(PHRASES).flatMap(pick);

// The phrase tables' draw commands are whole sentences that may hold a product name (Vietnamese
// "quay vòng quay", where "Vòng quay" is the wheel), so they are also looked for in the text
// with its product names kept.
const PHRASE_DRAWS = once((): Partial<Record<DrawType, RegExp>> => ({
  spinWheel: phraseRegExp(localePhrases((t) => [t.spin, t.spinAgain])),
  generateTeams: phraseRegExp(localePhrases((t) => [t.generateTeams])),
  pickTeamsName: phraseRegExp(localePhrases((t) => [t.pickName])),
  drawSpinSheetRows: phraseRegExp(localePhrases((t) => [t.drawRows])),
  rollSlots: phraseRegExp(localePhrases((t) => [t.rollSlots])),
}));

const DRAW_PATTERNS = once((): Record<DrawType, RegExp[]> => ({
  spinWheel: [
    /\b(?:spin|spins|spinning|whirl|raffle)\b/,
    /\bpick (?:a|one|the|\d+|two|three|four|five) winners?\b/,
    /\b(?:choose|pick|select) (?:one|someone|somebody|a name|an entry) at random\b/,
    /\bgive it a (?:whirl|go|spin)\b/,
    /\bstart the (?:raffle|draw)\b/,
    /\b(?:gira|girar|tourner|tourne|drehen|dreh|ruota|girare)\b/,
    /旋转|转一下|回して|돌려/,
    PHRASE_DRAWS().spinWheel!,
  ],
  generateTeams: [
    /\b(?:split|put|sort|group|break)\b.*\b(?:into|in)\b.*\bteams?\b/,
    /\bteams of \d+\b/,
    /\b(?:generate|make|create|form|build|shuffle|redo|divide)\b.*\bteams?\b/,
    /\bregenerate\b/,
    /\bdivide\b.*\bequipos\b|\bequipos de \d/,
    /分成.*队|チームに分け|팀을\s*나누/,
    PHRASE_DRAWS().generateTeams!,
  ],
  pickTeamsName: [
    /\bpick (?:a name|someone|somebody|a person|one)\b/,
    /\bdraw a name\b/,
    /\bwho is it\b/,
    PHRASE_DRAWS().pickTeamsName!,
  ],
  drawSpinSheetRows: [
    /\bdraw\b.*\brows?\b/,
    /\bpull \d+ rows?\b/,
    /\b(?:generate|draw)\b/,
    PHRASE_DRAWS().drawSpinSheetRows!,
  ],
  rollSlots: [
    /\broll\b/,
    /\bpull the lever\b/,
    /\bgive the (?:slots|reels) a go\b/,
    /\b(?:spin|spin the) (?:slots|reels)\b/,
    PHRASE_DRAWS().rollSlots!,
  ],
  allocateRandomly: [
    /\b(?:allocate|assign|distribute)\b/,
    /\bshould get (?:results?|a result|one)\b/,
    /\b(?:asigna|asignar|attribue|zuweisen|assegna)\b/,
    /分配|割り当て|배정/,
  ],
  generateSpinSheetAllocation: [
    /\b(?:allocate|assign|distribute|generate the allocation|run the allocation)\b/,
    /\bgenerate\b/,
    /分配|割り当て|배정/,
  ],
  startLiveConfiguredSpin: [
    /\blive\b.*\bspin\b|\bspin\b.*\blive\b|\bstart the configured (?:draw|spin)\b/,
  ],
}));

/** The draw types a text asks for, by pattern (product names removed first). */
export function drawTypesAsked(text: string): DrawType[] {
  return [...drawsOf(text)];
}

const drawsOf = memo<readonly DrawType[]>(512, (text) => {
  const asked = drawPatternsIn(text);
  const lower = text.toLowerCase();
  for (const [type, pattern] of LEXICON_DRAWS()) {
    if (!asked.includes(type) && pattern.test(lower)) asked.push(type);
  }
  return asked;
});

// The fuller lexicons' phrases that ask for a draw ("elige tres ganadores"), one pattern per draw
// type: a phrase asks for what its English sentence asks for.
const LEXICON_DRAWS = once((): readonly [DrawType, RegExp][] => {
  const byType = new Map<DrawType, string[]>();
  // Over a thousand phrases share a few dozen English sentences: each is read once.
  const typesOf = new Map<string, DrawType[]>();
  for (const [phrase, english] of allLexiconPatterns()) {
    let types = typesOf.get(english);
    if (!types) {
      types = drawPatternsIn(english.replace(/\{[xy]\}/g, "3"));
      typesOf.set(english, types);
    }
    if (types.length === 0) continue;
    const source = phrase
      .toLowerCase()
      .split(/\{[xy]\}/)
      .map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, "\\$&").replace(/ /g, "\\s+"))
      .join(".+?");
    for (const type of types) byType.set(type, [...(byType.get(type) ?? []), source]);
  }
  return [...byType].map(([type, sources]) => [type, new RegExp(sources.join("|"), "u")]);
});

/** The tool and draw tables as warm-up steps, one table each, then one reading of `sample`. */
export function analysisWarmUp(sample: string): (() => void)[] {
  return [
    PRODUCT_NAMES_GLOBAL,
    TOOL_WORDS,
    MULTI_WORD_NAMES,
    PHRASE_DRAWS,
    DRAW_PATTERNS,
    // Reads every lexicon's English sentences with the tables above.
    LEXICON_DRAWS,
    () => detectTools(sample),
    () => drawTypesAsked(sample),
  ];
}

function drawPatternsIn(text: string): DrawType[] {
  const t = moodForm(withoutProductNames(text));
  if (clauseMood(text) === "describing" && !/\b(?:and|then) spin\b/.test(t)) return [];
  const patterns = DRAW_PATTERNS();
  const phrases = PHRASE_DRAWS();
  const whole = moodForm(text);
  return (Object.keys(patterns) as DrawType[]).filter(
    (type) => patterns[type].some((p) => p.test(t)) || phrases[type]?.test(whole) === true,
  );
}

const DRAW_TOOL: Record<DrawType, ToolId> = {
  spinWheel: "wheel",
  generateTeams: "teams",
  pickTeamsName: "teams",
  drawSpinSheetRows: "sheets",
  rollSlots: "slots",
  allocateRandomly: "sheets",
  generateSpinSheetAllocation: "sheets",
  startLiveConfiguredSpin: "live",
};

/** True when the text asks for this draw; with several tools named, in a part about its tool. */
export function asksForDraw(text: string, type: DrawType): boolean {
  return drawsAskedByTool(text).has(type);
}

// Every draw type the text asks for, in one pass: with several tools named, a draw counts only
// in a part that names its tool or follows one that did.
const drawsAskedByTool = memo<ReadonlySet<DrawType>>(256, (text) => {
  const tools = toolsOf(text).filter((t) => DRAW_TOOLS.includes(t) || t === "live");
  if (tools.length <= 1) return new Set(drawsOf(text));
  const asked = new Set<DrawType>();
  // A part may name more than one tool ("split the winners into two teams"): any of them counts.
  let current: readonly ToolId[] = [];
  for (const part of text.split(/,|\band\b|\bthen\b|[.;!?\n]/i)) {
    const named = toolsOf(part);
    if (named.length > 0) current = named;
    for (const type of drawsOf(part)) if (current.includes(DRAW_TOOL[type])) asked.add(type);
  }
  return asked;
});

// ---- Complexity ------------------------------------------------------------------------

export type Complexity = "simple" | "medium" | "complex";

export function complexityScore(text: string): number {
  const t = moodForm(text);
  const tools = detectTools(text).filter((x) => DRAW_TOOLS.includes(x)).length;
  const families = new Set(drawTypesAsked(text).map((d) => DRAW_TOOL[d])).size;
  let score = 2 * Math.max(0, tools - 1) + 2 * Math.max(0, families - 1);
  if (/\b(?:export|csv|excel|xlsx|whatsapp|share|copy)\b/.test(t)) score += 2;
  if (/\b(?:you choose|make up|invent|a big list)\b/.test(t)) score += 2;
  if (/\b(?:if|unless)\b|\bwhen\b.*\bthen\b/.test(t)) score += 2;
  if (/\b(?:result|results|then|afterwards|tell me|show me|announce)\b/.test(t)) score += 1;
  if (text.length > 220) score += 2;
  else if (text.length > 90) score += 1;
  return score;
}

export function complexity(text: string): Complexity {
  const score = complexityScore(text);
  return score < 2 ? "simple" : score < 4 ? "medium" : "complex";
}

// ---- Obligations -----------------------------------------------------------------------

export type Obligation = "create" | "addValues" | "addBare" | "draw";

const OBLIGATION_STEPS: Record<Obligation, readonly string[]> = {
  create: ["createWheel", "createSpinSheet", "createSlotSet", "setTeamsRoster", "useTemplate"],
  addValues: [
    "addWheelEntries",
    "addSlotEntries",
    "addTeamsParticipants",
    "setTeamsRoster",
    "addSpinSheetColumnValues",
    "replaceSpinSheetColumnValues",
    "importSpinSheetColumn",
    "addSpinSheetColumn",
    "createSlotSet",
  ],
  addBare: [
    "addWheelEntries",
    "addSlotEntries",
    "addTeamsParticipants",
    "setTeamsRoster",
    "addSpinSheetColumnValues",
    "setWinnerCount",
    "setTeamCount",
  ],
  draw: [
    "spinWheel",
    "generateTeams",
    "pickTeamsName",
    "drawSpinSheetRows",
    "rollSlots",
    "allocateRandomly",
    "generateSpinSheetAllocation",
    "startLiveConfiguredSpin",
  ],
};

export function obligations(text: string): Obligation[] {
  const t = moodForm(text);
  const out: Obligation[] = [];
  if (
    /\b(?:create|make|start|set up|add)\s+(?:a |the |another |new |an )*(?:new )?(?:save|wheel|sheet|spin sheet|slot set|list|roster)\b/.test(
      t,
    )
  ) {
    out.push("create");
  }
  if (
    /\badd(?:ing)?\b.*\b(?:entries|names|people|players|participants|values|options)\b|\b(?:with|containing|holding|of) the entries\b/.test(
      t,
    )
  ) {
    out.push("addValues");
  }
  if (/\b(?:add|put)\s+(?!a\b|an\b|the\b|some\b|more\b)\S+\s+\S+/.test(t)) out.push("addBare");
  if (drawTypesAsked(text).length > 0) out.push("draw");
  return out;
}

/** The obligations a plan leaves uncovered. */
export function uncoveredObligations(text: string, stepTypes: readonly string[]): Obligation[] {
  return obligations(text).filter((o) => !OBLIGATION_STEPS[o].some((s) => stepTypes.includes(s)));
}
