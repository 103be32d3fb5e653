// Helpers shared by the grammar's rules: plans, questions back and the screen they belong to.
import { planStep, type PlanStep } from "../plan/plan";
import { ACTIVE_WHEEL } from "../plan/values";
import type { Destination } from "../plan/steps";
import { fold } from "../understanding/text";
import {
  screenTool,
  type ClarificationChoice,
  type HighlightTarget,
  type ParseContext,
  type ParseResult,
  type ScreenTool,
} from "./results";

export const W = { wheelId: ACTIVE_WHEEL };

export function plan(actions: PlanStep[], highlight?: HighlightTarget): ParseResult {
  return {
    kind: "plan",
    plan: { schemaVersion: "1", actions },
    ...(highlight ? { highlight } : {}),
  };
}

const TOOL_DESTINATION: Record<Exclude<ScreenTool, null>, Destination> = {
  wheel: "wheel",
  slots: "slots",
  sheets: "spinSheet",
  teams: "teams",
};

/** Steps for a tool, with a navigation to it first unless it is on screen. */
export function onTool(
  ctx: ParseContext,
  tool: Exclude<ScreenTool, null>,
  steps: PlanStep[],
  highlight?: HighlightTarget,
): ParseResult {
  const here = screenTool(ctx.route) === tool;
  return plan(
    here ? steps : [planStep("navigate", { destination: TOOL_DESTINATION[tool] }), ...steps],
    highlight,
  );
}

export function stateFingerprint(ctx: ParseContext): string {
  return JSON.stringify({
    route: ctx.route,
    wheel: ctx.activeWheel?.id ?? null,
    updatedAt: ctx.activeWheel?.updatedAt ?? null,
    entries: ctx.activeWheel?.entries.length ?? 0,
  });
}

export const CLARIFY_TEXTS = {
  ambiguousShuffle: "Do you want to scroll down, or were you referring to the Wheel entries?",
  ambiguousRemove:
    "What should I remove? Name the entries, or spin first so Quillo has a genuine result.",
  missingWheel: "Which Wheel should I use? Open Wheel Spin first.",
  teamsNoRoster:
    "Add names to the Teams roster first — for example “split Alice, Bob and Chris into two teams”.",
  sheetMissing: "There is no Spin Sheet yet. Open Spin Sheets and add some rows first.",
  whichValues: "What should I add to {column}? List them, for example “Amy, Ben and Cal”.",
  unknownWheel: "There is no wheel called “{name}”. Which wheel did you mean?",
  whichEntries: "Which named entries should I remove?",
  wheelEmpty: "The wheel has no entries to clear.",
  whichEntry: "Which single entry should I update?",
  malformedUpdate: "Name the entry and its replacement.",
  whichSlotEntry: "Which single slot entry should I update?",
  whichSlotEntries: "Which named slot entries should I remove?",
  whichRosterNames: "Which names should I take off the roster?",
  importFile:
    "For safety, Quillo never chooses files. Open Spin Sheets and use its Import button to pick a spreadsheet yourself.",
} as const;
export type ClarifyKey = keyof typeof CLARIFY_TEXTS;

export const CANCEL: ClarificationChoice = {
  id: "cancel",
  label: "Cancel",
  labelKey: "quillo.clarify.cancel",
  resolution: null,
};

export function clarify(
  ctx: ParseContext,
  key: ClarifyKey,
  options: {
    vars?: Record<string, string>;
    choices?: ClarificationChoice[];
    answerTemplate?: string;
  } = {},
): ParseResult {
  let message: string = CLARIFY_TEXTS[key];
  for (const [name, value] of Object.entries(options.vars ?? {})) {
    message = message.replace(`{${name}}`, value);
  }
  const id = `clarify-${fold(message)
    .replace(/[^\p{L}\p{N}]+/gu, "-")
    .replace(/^-|-$/g, "")}`.slice(0, 40);
  return {
    kind: "clarification",
    clarification: {
      id,
      message,
      messageKey: `quillo.clarify.${key}`,
      ...(options.vars ? { messageVars: options.vars } : {}),
      choices: [...(options.choices ?? []), CANCEL],
      stateFingerprint: stateFingerprint(ctx),
      ...(options.answerTemplate ? { answerTemplate: options.answerTemplate } : {}),
    },
  };
}

export const missingWheel = (ctx: ParseContext) => clarify(ctx, "missingWheel");

/** Entries of the open wheel whose folded text equals one of the names. */
export function entriesNamed(ctx: ParseContext, names: readonly string[]): string[] {
  const wanted = new Set(names.map((n) => fold(n).trim()));
  return (ctx.activeWheel?.entries ?? [])
    .filter((e) => wanted.has(fold(e.text).trim()))
    .map((e) => e.id);
}
