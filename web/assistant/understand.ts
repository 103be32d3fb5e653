// One request through Quillo's model-free stages, in order: slash commands, the safety guard,
// small talk and questions about Quillo, follow-ups, explanations, troubleshooting, then the
// command grammar and the random-action filter. The first stage that claims the request ends it.
import { grammarText, parseCommand } from "./grammar/parse";
import { screenTool, unsupported, type ParseContext, type ParseResult } from "./grammar/results";
import { checkPlan } from "./plan/plan";
import { areaActions } from "./plan/registry";
import { runSlashCommand, type SlashOutcome } from "./slash/run";
import {
  explanationTexts,
  explanationTopic,
  followUp,
  isTroubleshooting,
  metaReply,
  troubleshootingReply,
  type ExplainTopic,
  type FollowUp,
  type SessionFacts,
  type TextRef,
} from "./understanding/answers";
import { safetyGuard, type GuardFamily } from "./understanding/guard";
import { filterRandomActions } from "./understanding/randomFilter";
import { smallTalk, type MetaKind } from "./understanding/smallTalk";
import { MAX_REQUEST_CHARS, cleanRequest } from "./understanding/text";

export type Stage =
  | "slash"
  | "safety-guard"
  | "small-talk"
  | "follow-up"
  | "explanation"
  | "troubleshooting"
  | "grammar";

export type Reading =
  | { readonly stage: "slash"; readonly slash: SlashOutcome }
  | {
      readonly stage: "safety-guard";
      readonly family: GuardFamily;
      readonly result: ParseResult;
      readonly reply: readonly TextRef[];
    }
  | { readonly stage: "small-talk"; readonly meta: MetaKind; readonly reply: readonly TextRef[] }
  | { readonly stage: "follow-up"; readonly followUp: FollowUp }
  | {
      readonly stage: "explanation";
      readonly topic: ExplainTopic;
      readonly reply: readonly TextRef[];
    }
  | { readonly stage: "troubleshooting"; readonly reply: readonly TextRef[] }
  | {
      readonly stage: "grammar";
      readonly result: ParseResult;
      /** Draw steps the random-action filter took out (the plan is then discarded). */
      readonly removedDraws?: number;
    };

export const SAFETY_REFUSAL: readonly TextRef[] = [
  { key: "quillo.actionStopped" },
  { key: "quillo.explain.winnerIntegrity.body" },
];

function troubleshootingScreen(ctx: ParseContext) {
  const tool = screenTool(ctx.route);
  const area = tool ?? null;
  return {
    tool,
    wheelEntryCount: ctx.activeWheel?.entries.length ?? 0,
    ...(tool === "sheets" && ctx.activeSheetShape
      ? { sheetColumnFills: ctx.activeSheetShape.columns.map((c) => c.filled) }
      : {}),
    toolActions: area
      ? areaActions(area)
          .slice(0, 3)
          .map((type) => ({ key: `quillo.action.${type}` }))
      : [],
  };
}

/** Reads a request without any model or network. Never throws. */
export function understand(raw: string, ctx: ParseContext, facts: SessionFacts = {}): Reading {
  try {
    const text = cleanRequest(raw);
    if (text.length > MAX_REQUEST_CHARS) {
      return { stage: "grammar", result: unsupported("unsupported-command", "too-long") };
    }
    if (text.startsWith("/")) return { stage: "slash", slash: runSlashCommand(text, ctx) };
    const unsafe = safetyGuard(text);
    if (unsafe) {
      return {
        stage: "safety-guard",
        family: unsafe.family,
        result: unsupported("unsafe-command"),
        reply: SAFETY_REFUSAL,
      };
    }
    const meta = smallTalk(text);
    if (meta) return { stage: "small-talk", meta, reply: metaReply(meta, facts) };
    const follow = followUp(text);
    if (follow) return { stage: "follow-up", followUp: follow };
    const topic = explanationTopic(text);
    if (topic) return { stage: "explanation", topic, reply: explanationTexts(topic) };
    if (isTroubleshooting(text)) {
      return { stage: "troubleshooting", reply: troubleshootingReply(troubleshootingScreen(ctx)) };
    }
    const result = parseCommand(text, ctx);
    if (result.kind !== "plan") return { stage: "grammar", result };
    const filtered = filterRandomActions(text, result.plan, {
      corrected: grammarText(text, ctx),
      screen: screenTool(ctx.route),
    });
    if (filtered.removed > 0 || !filtered.plan) {
      return {
        stage: "grammar",
        result: unsupported("unsupported-command", "unrequested-draw"),
        removedDraws: filtered.removed,
      };
    }
    // The filter may have put a sheet-mode step in: only then is the plan checked again.
    if (filtered.plan.actions.length === result.plan.actions.length) {
      return { stage: "grammar", result: { ...result, plan: filtered.plan } };
    }
    const checked = checkPlan(filtered.plan);
    if (!checked.ok)
      return { stage: "grammar", result: unsupported("limit-exceeded", checked.code) };
    return { stage: "grammar", result: { ...result, plan: checked.plan } };
  } catch {
    // Reading never fails loudly: anything unexpected is "not understood".
    return { stage: "grammar", result: unsupported("unsupported-command", "internal") };
  }
}
