// The fairness preview: a step that changes who is likely to win is applied to a copy of the
// wheel first, so the confirmation card can show each entry's odds before and after.
import type { PlanStep } from "../plan/plan";
import type { QuilloWheel, QuilloWheelSettings } from "./wheelModel";

export type FairnessChangeKind =
  | "entryWeight"
  | "weightedEntries"
  | "winnerCount"
  | "raffleMode"
  | "removeWinnerOnSpin"
  | "removalStrategy"
  | "replacement";

export interface FairnessChange {
  readonly kind: FairnessChangeKind;
  readonly entry?: string;
  readonly from: unknown;
  readonly to: unknown;
}

export interface FairnessPreview {
  readonly before: QuilloWheel;
  readonly after: QuilloWheel;
  readonly changes: readonly FairnessChange[];
}

const FAIRNESS_SETTINGS = [
  "weightedEntries",
  "removeWinnerOnSpin",
  "removalStrategy",
  "raffleMode",
] as const;

/** True for the steps whose confirmation depends on the preview. */
export function isFairnessStep(step: PlanStep): boolean {
  if (step.type === "updateWheelSettings")
    return FAIRNESS_SETTINGS.some((k) => step.args[k] !== undefined);
  return (
    step.type === "setEntryWeight" ||
    step.type === "setWinnerCount" ||
    step.type === "setReplacementMode"
  );
}

// Raffle mode and the winner count move together, as the wheel store keeps them.
function normalise(
  s: QuilloWheelSettings,
  changed: "count" | "raffle" | null,
): QuilloWheelSettings {
  if (changed === "count") return { ...s, raffleMode: s.winnerCount > 1 };
  if (changed === "raffle")
    return { ...s, winnerCount: s.raffleMode ? Math.max(2, s.winnerCount) : 1 };
  return s;
}

function applied(wheel: QuilloWheel, step: PlanStep): QuilloWheel {
  const a = step.args;
  let settings = wheel.settings;
  let entries = wheel.entries;
  if (step.type === "setEntryWeight") {
    entries = entries.map((e) => (e.id === a.entryId ? { ...e, weight: Number(a.weight) } : e));
    settings = { ...settings, weightedEntries: true };
  } else if (step.type === "setWinnerCount") {
    settings = normalise({ ...settings, winnerCount: Number(a.count) }, "count");
  } else if (step.type === "setReplacementMode") {
    settings = { ...settings, allowDuplicateWinners: a.mode === "withReplacement" };
  } else if (step.type === "updateWheelSettings") {
    const patch: Partial<Record<string, unknown>> = {};
    for (const k of FAIRNESS_SETTINGS) if (a[k] !== undefined) patch[k] = a[k];
    settings = normalise(
      { ...settings, ...patch } as QuilloWheelSettings,
      a.raffleMode !== undefined ? "raffle" : null,
    );
  }
  return { ...wheel, entries, settings };
}

/** The preview for a fairness step, in the fixed order of its changes. */
export function fairnessPreview(wheel: QuilloWheel, step: PlanStep): FairnessPreview {
  const after = applied(wheel, step);
  const changes: FairnessChange[] = [];
  const weights = new Map(wheel.entries.map((e) => [e.id, e.weight ?? 1]));
  for (const e of after.entries) {
    const from = weights.get(e.id);
    if (from !== undefined && from !== (e.weight ?? 1))
      changes.push({ kind: "entryWeight", entry: e.text, from, to: e.weight });
  }
  const b = wheel.settings;
  const s = after.settings;
  const push = (kind: FairnessChangeKind, from: unknown, to: unknown) => {
    if (from !== to) changes.push({ kind, from, to });
  };
  push("weightedEntries", b.weightedEntries, s.weightedEntries);
  push("winnerCount", b.winnerCount, s.winnerCount);
  push("raffleMode", b.raffleMode, s.raffleMode);
  push("removeWinnerOnSpin", b.removeWinnerOnSpin, s.removeWinnerOnSpin);
  push("removalStrategy", b.removalStrategy, s.removalStrategy);
  const mode = (x: QuilloWheelSettings) =>
    x.allowDuplicateWinners ? "withReplacement" : "withoutReplacement";
  push("replacement", mode(b), mode(s));
  // Turning weights on changes nothing when every weight is still equal.
  const onlyWeightsOn =
    changes.length === 1 &&
    changes[0]!.kind === "weightedEntries" &&
    new Set(after.entries.map((e) => e.weight ?? 1)).size <= 1;
  return { before: wheel, after, changes: onlyWeightsOn ? [] : changes };
}
