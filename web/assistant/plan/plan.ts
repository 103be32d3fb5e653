// The plan format and its checker: the single gate every producer's plan passes before it runs.
// A plan never carries a result; any field not in the vocabulary makes the whole plan invalid.
import { z } from "./zod";
import { ACTION_TYPES, isActionType, stepPolicy, type ActionType } from "./steps";

export interface PlanStep {
  readonly version: "1";
  readonly type: ActionType;
  readonly args: Readonly<Record<string, unknown>>;
}

export interface Plan {
  readonly schemaVersion: "1";
  readonly actions: readonly PlanStep[];
}

export type PlanFailureCode =
  | "invalid-plan"
  | "workflow-duplicate-result-id"
  | "workflow-too-many-results"
  | "workflow-unknown-result-reference"
  | "terminal-account-action-must-be-last"
  | "terminal-guide-action-must-be-last"
  | "terminal-shortcut-action-must-be-last"
  | "action-loop-detected";

export interface PlanFailure {
  readonly ok: false;
  readonly code: PlanFailureCode;
  /** Number of schema issues, for `invalid-plan`. */
  readonly issues?: number;
  readonly message?: string;
}

export type PlanCheck = { readonly ok: true; readonly plan: Plan } | PlanFailure;

export const MAX_STEPS = 25;
export const MAX_LIST_ITEMS = 500;
export const MAX_SAVED_RESULTS = 8;
export const MAX_REPEATS = 5;
/** Plan texts larger than this, or nested deeper, are refused before parsing. */
export const MAX_PLAN_JSON_CHARS = 512 * 1024;
const MAX_JSON_DEPTH = 8;

const envelope = z.strictObject({
  schemaVersion: z.literal("1"),
  actions: z
    .array(
      z.strictObject({
        version: z.literal("1"),
        type: z.enum(ACTION_TYPES as [ActionType, ...ActionType[]]),
        args: z.record(z.string(), z.unknown()),
      }),
    )
    .min(1)
    .max(MAX_STEPS),
});

const TERMINAL: Partial<Record<ActionType, PlanFailureCode>> = {
  signOut: "terminal-account-action-must-be-last",
  openAccountDeletionFlow: "terminal-account-action-must-be-last",
  openGuide: "terminal-guide-action-must-be-last",
  activateShortcut: "terminal-shortcut-action-must-be-last",
};

const invalid = (issues: number, message?: string): PlanFailure => ({
  ok: false,
  code: "invalid-plan",
  issues,
  ...(message ? { message } : {}),
});

/** The schema check alone: the plan with trimmed strings, or `invalid-plan` with its issue count. */
export function validatePlan(input: unknown): PlanCheck {
  // Refuse oversized step lists before walking them.
  if (
    typeof input === "object" &&
    input !== null &&
    Array.isArray((input as { actions?: unknown }).actions) &&
    (input as { actions: unknown[] }).actions.length > MAX_STEPS
  ) {
    return invalid(1, `at most ${MAX_STEPS} steps`);
  }
  const outer = envelope.safeParse(input);
  if (!outer.success) return invalid(outer.error.issues.length);
  let issues = 0;
  const actions: PlanStep[] = [];
  for (const step of outer.data.actions) {
    const parsed = stepPolicy(step.type).argsSchema.safeParse(step.args);
    if (!parsed.success) {
      issues += parsed.error.issues.length;
      continue;
    }
    actions.push({ version: "1", type: step.type, args: parsed.data });
  }
  if (issues > 0) return invalid(issues);
  if (countListItems(actions) > MAX_LIST_ITEMS) return invalid(1, "total plan list items bounded");
  return { ok: true, plan: { schemaVersion: "1", actions } };
}

function countListItems(actions: readonly PlanStep[]): number {
  let total = 0;
  for (const { type, args } of actions) {
    if (type === "allocateRandomly") {
      total += (args.recipients as unknown[]).length;
      total += Array.isArray(args.resultPool) ? args.resultPool.length : 0;
      continue;
    }
    for (const key of ["entries", "entryIds", "names", "values"]) {
      const list = args[key];
      if (Array.isArray(list)) total += list.length;
    }
  }
  return total;
}

/** Saved result names are unique, at most eight, and shown only after they are saved. */
export function checkResultReferences(plan: Plan): PlanCheck {
  const saved = new Set<string>();
  for (const { type, args } of plan.actions) {
    if (type === "showResultInChat" && !saved.has(args.resultRef as string)) {
      return { ok: false, code: "workflow-unknown-result-reference" };
    }
    const name = args.saveResultAs;
    if (typeof name === "string") {
      if (saved.has(name)) return { ok: false, code: "workflow-duplicate-result-id" };
      saved.add(name);
      if (saved.size > MAX_SAVED_RESULTS) return { ok: false, code: "workflow-too-many-results" };
    }
  }
  return { ok: true, plan };
}

function checkShape(plan: Plan): PlanCheck {
  const last = plan.actions.length - 1;
  for (let i = 0; i < last; i += 1) {
    const code = TERMINAL[plan.actions[i]!.type];
    if (code) return { ok: false, code };
  }
  const seen = new Map<string, number>();
  for (const step of plan.actions) {
    const key = JSON.stringify(step);
    const n = (seen.get(key) ?? 0) + 1;
    if (n > MAX_REPEATS) return { ok: false, code: "action-loop-detected" };
    seen.set(key, n);
  }
  return { ok: true, plan };
}

/** Every rule of the plan format, in order: schema, list bound, result references, terminal
 * steps, loop guard. Never throws. */
/** True when an object anywhere in the value has an own "__proto__" key. JSON.parse makes such a
 * key an ordinary property, which the schema's object readers never see, so it is looked for
 * here: no field of the plan format is called that, and any unknown field voids the plan. */
function hasProtoKey(value: unknown, depth = 0): boolean {
  if (depth > MAX_JSON_DEPTH || value === null || typeof value !== "object") return false;
  if (Object.prototype.hasOwnProperty.call(value, "__proto__")) return true;
  const children = Array.isArray(value) ? value : Object.values(value as object);
  return children.some((child) => hasProtoKey(child, depth + 1));
}

export function checkPlan(input: unknown): PlanCheck {
  if (hasProtoKey(input)) return invalid(1, "unknown field __proto__");
  const schema = validatePlan(input);
  if (!schema.ok) return schema;
  const refs = checkResultReferences(schema.plan);
  if (!refs.ok) return refs;
  return checkShape(schema.plan);
}

/** Depth of the deepest bracket nesting, counted outside strings; stops early past `limit`. */
function jsonDepth(text: string, limit: number): number {
  let depth = 0;
  let max = 0;
  let inString = false;
  for (let i = 0; i < text.length; i += 1) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 92) i += 1;
      else if (c === 34) inString = false;
    } else if (c === 34) inString = true;
    else if (c === 123 || c === 91) {
      depth += 1;
      if (depth > max) max = depth;
      if (max > limit) return max;
    } else if (c === 125 || c === 93) depth -= 1;
  }
  return max;
}

/** A plan sent as JSON text (by a model): refused when too large, too deep or unreadable. */
export function checkPlanText(text: string): PlanCheck {
  if (text.length > MAX_PLAN_JSON_CHARS) return invalid(1, "plan text too large");
  if (jsonDepth(text, MAX_JSON_DEPTH) > MAX_JSON_DEPTH) return invalid(1, "plan nested too deeply");
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return invalid(1, "plan is not JSON");
  }
  return checkPlan(value);
}

/** Builds a step; the checker still validates it when the plan is assembled. */
export function planStep(type: ActionType, args: Record<string, unknown> = {}): PlanStep {
  return { version: "1", type, args };
}

export function isPlanStepType(value: unknown): value is ActionType {
  return isActionType(value);
}
