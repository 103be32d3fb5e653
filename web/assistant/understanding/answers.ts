// Requests answered from built-in knowledge and the screen: explanations, troubleshooting,
// follow-ups ("again", "change it") and the replies to questions about Quillo.
import { withoutProductNames } from "./analysis";
import type { MetaKind } from "./smallTalk";

export type TextVar = string | number | TextRef | readonly (string | TextRef)[];

export interface TextRef {
  readonly key: string;
  /** Lists are joined by the reader in its language; nested references are looked up first. */
  readonly vars?: Readonly<Record<string, TextVar>>;
}

export type ExplainTopic =
  | "allocationMode"
  | "standardMode"
  | "replacement"
  | "guardRepeats"
  | "winnerIntegrity"
  | "teams"
  | "slots"
  | "cloudBoost"
  | "localAi";

const intentForm = (text: string) =>
  text.toLowerCase().replace(/['’ʼ]/g, "").replace(/\s+/g, " ").trim();

const EDIT_VERB =
  /\b(?:add|remove|delete|rename|change|edit|set|clear|update|create|make|generate|draw|spin|roll|sort|shuffle|replace|import|export|duplicate|move|increase|decrease)\b/;
const EXPLAIN_PHRASE =
  /\b(?:what (?:does|is|are)|whats the (?:difference|point)|whats|explain|how (?:does|do)|tell me about|difference between)\b|allocation mode/;
const ASKS = /\b(?:what is|what does|what are|explain|how do|how does|tell me about|whats)\b/;

const TOPICS: [ExplainTopic, RegExp][] = [
  [
    "allocationMode",
    /allocation mode|allocation draw|\bwhat\b.*\ballocation\b|\bhow\b.*\ballocation\b.*\bwork/,
  ],
  ["standardMode", /standard mode|standard spin sheet|whole row/],
  ["replacement", /with replacement|without replacement|duplicate winners|allow duplicates/],
  ["guardRepeats", /guard repeats|\bwhat\b.*\bguard\b/],
  [
    "winnerIntegrity",
    /\bhow\b.*\bwinners?\b.*\bchosen\b|do you pick the winners?|is (?:the|this|it) (?:spin|wheel|draw) fair|how random|is it random|is this random/,
  ],
  ["teams", /\bwhat\b.*\bteams tool\b|explain teams|\bhow\b.*\bteams\b.*\bwork/],
  ["slots", /\bwhat\b.*\bslots\b|explain slots/],
  ["cloudBoost", /what is cloud boost|explain cloud boost|whats cloud boost/],
  ["localAi", /what is local ai|whats local ai|\bhow\b.*\blocal model\b.*\bwork/],
];

export const EXPLAIN_TOPICS: readonly ExplainTopic[] = TOPICS.map(([topic]) => topic);

/** The built-in topic a question asks about, or null. */
export function explanationTopic(text: string): ExplainTopic | null {
  const t = intentForm(text);
  if (!EXPLAIN_PHRASE.test(t)) return null;
  if (EDIT_VERB.test(withoutProductNames(t).replace(EXPLAIN_PHRASE, " "))) return null;
  if (!ASKS.test(t)) return null;
  for (const [topic, pattern] of TOPICS) if (pattern.test(t)) return topic;
  return null;
}

export function explanationTexts(topic: ExplainTopic): [TextRef, TextRef] {
  return [{ key: `quillo.explain.${topic}.title` }, { key: `quillo.explain.${topic}.body` }];
}

const TROUBLE =
  /\b(?:why is|why isnt|why doesnt|why wont|why cant|not working|doesnt work|broke|broken|error|stuck|nothing happens|wont let me|failed|failing)\b/;

export function isTroubleshooting(text: string): boolean {
  return TROUBLE.test(intentForm(text));
}

/** What the screen shows, for troubleshooting and follow-up replies. */
export interface ScreenState {
  /** `wheel`, `slots`, `sheets`, `teams` or null on other pages. */
  readonly tool: "wheel" | "slots" | "sheets" | "teams" | null;
  readonly wheelEntryCount?: number;
  /** Spin Sheet columns' filled row counts, when a sheet is open. */
  readonly sheetColumnFills?: readonly number[];
  readonly sheetHasResult?: boolean;
  /** The tool's first actions: translated titles or their text keys. */
  readonly toolActions?: readonly (string | TextRef)[];
}

const TOOL_NAME_KEYS = {
  wheel: "quillo.area.wheel",
  slots: "quillo.area.slots",
  sheets: "quillo.area.sheets",
  teams: "quillo.area.teams",
} as const;

/** The reply to "it's not working", built from the screen with no model. */
export function troubleshootingReply(screen: ScreenState): TextRef[] {
  const parts: TextRef[] = [];
  const tool = screen.tool ? { key: TOOL_NAME_KEYS[screen.tool] } : null;
  if (screen.tool === "sheets" && screen.sheetColumnFills) {
    const fills = screen.sheetColumnFills;
    const empty = fills.filter((n) => n === 0).length;
    if (fills.length > 0 && empty === fills.length) {
      parts.push({
        key: "quillo.trouble.sheetAllEmpty",
        vars: { tool: { key: TOOL_NAME_KEYS.sheets } },
      });
    } else if (empty > 0) {
      parts.push({
        key: "quillo.trouble.sheetSomeEmpty",
        vars: { tool: { key: TOOL_NAME_KEYS.sheets } },
      });
    } else if (!screen.sheetHasResult) {
      parts.push({ key: "quillo.trouble.sheetReady" });
    }
  }
  if (screen.tool === "wheel" && (screen.wheelEntryCount ?? 0) < 2) {
    parts.push({ key: "quillo.trouble.wheelNeedsEntries" });
  }
  const actions = (screen.toolActions ?? []).slice(0, 3);
  if (tool && actions.length > 0) {
    parts.push({ key: "quillo.trouble.canHelp", vars: { actions } });
  }
  if (parts.length === 0) parts.push({ key: "quillo.trouble.generic" });
  return parts;
}

export type FollowUp = "repeat" | "change";

const REPEAT = new Set([
  "again",
  "do it again",
  "do that again",
  "do this again",
  "repeat",
  "repeat it",
  "repeat that",
  "repeat this",
  "repeat the last one",
  "same again",
  "one more",
  "one more time",
  "run it again",
  "run that again",
  "run this again",
]);
const CHANGE = /^(?:change|edit|modify|tweak|adjust) (?:it|that|this)$|^edit the last one$/;

export function followUp(text: string): FollowUp | null {
  const t = intentForm(text)
    .replace(/[?!.]$/, "")
    .trim();
  if (REPEAT.has(t)) return "repeat";
  if (CHANGE.test(t)) return "change";
  return null;
}

/** Facts about the conversation that some answers depend on. */
export interface SessionFacts {
  readonly lastRouteKind?: string | null;
  readonly lastRouteLabel?: string | null;
  readonly lastRouteConsumedCloud?: boolean | null;
  readonly selectedModel?: string | null;
  readonly modelReady?: boolean;
  readonly cloudMode?: "off" | "ask" | "auto";
  readonly cloudRemaining?: number | null;
  /** Names of the tool areas Quillo can control; every area when not given, none when empty. */
  readonly areaNames?: readonly (string | TextRef)[];
}

/** The areas Quillo's steps act on, as the capabilities reply names them. */
export const AREA_NAME_KEYS = [
  "quillo.area.wheel",
  "quillo.area.slots",
  "quillo.area.sheets",
  "quillo.area.teams",
  "quillo.area.templates",
  "quillo.area.library",
  "quillo.area.guides",
  "quillo.area.shortcuts",
  "quillo.area.shares",
  "quillo.area.live",
  "quillo.area.profile",
] as const;

/** The reply texts for a question about Quillo. */
export function metaReply(kind: MetaKind, facts: SessionFacts = {}): TextRef[] {
  const route = facts.lastRouteKind ?? null;
  const areas = facts.areaNames ?? AREA_NAME_KEYS.map((key) => ({ key }));
  const capabilities: TextRef[] =
    areas.length > 0
      ? [
          { key: "quillo.meta.capabilities", vars: { surfaces: areas } },
          { key: "quillo.meta.capabilities.tail" },
        ]
      : [{ key: "quillo.meta.capabilities.fallback" }];
  switch (kind) {
    case "greeting":
      return [{ key: "quillo.meta.greeting" }];
    case "acknowledgement":
      return [{ key: "quillo.meta.acknowledgement" }];
    case "identity":
      return [{ key: "quillo.meta.identity" }];
    case "capabilities":
      return capabilities;
    case "help":
      return [...capabilities, { key: "quillo.meta.help.tail" }];
    case "which-model": {
      const model = facts.selectedModel ?? "";
      if (route === "parser") return [{ key: "quillo.meta.model.parser" }];
      if (route === "cloud-workers-ai") return [{ key: "quillo.meta.model.cloud" }];
      if (route === "local-specialist" && model) {
        return [{ key: "quillo.meta.model.localHandled", vars: { model } }];
      }
      if (model && facts.modelReady)
        return [{ key: "quillo.meta.model.localReady", vars: { model } }];
      if (model) return [{ key: "quillo.meta.model.localNotLoaded", vars: { model } }];
      return [{ key: "quillo.meta.model.none" }];
    }
    case "which-route":
      return facts.lastRouteLabel
        ? [{ key: "quillo.meta.route.last", vars: { label: facts.lastRouteLabel } }]
        : [{ key: "quillo.meta.route.none" }];
    case "was-local":
      if (route === "local-specialist" || route === "parser" || route === "trusted-app-result") {
        return [{ key: "quillo.meta.local.yes" }];
      }
      return [
        {
          key: route === "cloud-workers-ai" ? "quillo.meta.local.no" : "quillo.meta.local.unknown",
        },
      ];
    case "cloud-allowance-used":
      if (route === "cloud-workers-ai" && facts.lastRouteConsumedCloud !== false) {
        return [{ key: "quillo.meta.cloudUsed.yes" }];
      }
      if (
        facts.lastRouteConsumedCloud === false ||
        route === "local-specialist" ||
        route === "parser"
      ) {
        return [{ key: "quillo.meta.cloudUsed.no" }];
      }
      return [{ key: "quillo.meta.cloudUsed.unknown" }];
    case "cloud-remaining":
      if (facts.cloudMode === "off") return [{ key: "quillo.meta.cloudRemaining.off" }];
      if (facts.cloudRemaining === null || facts.cloudRemaining === undefined) {
        return [{ key: "quillo.meta.cloudRemaining.unknown" }];
      }
      return facts.cloudRemaining === 1
        ? [{ key: "quillo.meta.cloudRemaining.one" }]
        : [{ key: "quillo.meta.cloudRemaining.count", vars: { count: facts.cloudRemaining } }];
    case "local-free":
      return [{ key: "quillo.meta.localFree" }];
    case "local-unlimited":
      return [{ key: "quillo.meta.localUnlimited" }];
    case "model-storage":
      return [{ key: "quillo.meta.modelStorage" }];
  }
}
