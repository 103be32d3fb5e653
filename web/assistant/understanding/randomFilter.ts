// The random-action filter: a plan from any parser or model keeps a draw only when the user
// asked for that draw, so nobody gets a spin, roll or split they did not request.
import { planStep, type Plan, type PlanStep } from "../plan/plan";
import { analyseRequest, asksForDraw, type DrawType } from "./analysis";

const DRAWS: ReadonlySet<string> = new Set<DrawType>([
  "spinWheel",
  "generateTeams",
  "pickTeamsName",
  "drawSpinSheetRows",
  "rollSlots",
  "allocateRandomly",
  "generateSpinSheetAllocation",
  "startLiveConfiguredSpin",
]);

const SHEET_SETUP = new Set(["navigate", "createSpinSheet", "selectSpinSheet", "renameSpinSheet"]);
const SHEET_STEPS = new Set([
  "createSpinSheet",
  "selectSpinSheet",
  "renameSpinSheet",
  "setSpinSheetRowCount",
  "setSpinSheetRowOptions",
  "drawSpinSheetRows",
  "setSpinSheetMode",
  "listSpinSheetColumns",
  "addSpinSheetColumn",
  "renameSpinSheetColumn",
  "removeSpinSheetColumn",
  "addSpinSheetColumnValues",
  "replaceSpinSheetColumnValues",
  "importSpinSheetColumn",
  "getSpinSheetAllocationSettings",
  "setSpinSheetAllocationColumns",
  "setSpinSheetAllocationReplacement",
  "setSpinSheetAllocationCount",
  "generateSpinSheetAllocation",
]);

export interface FilterResult {
  readonly plan: Plan | null;
  readonly removed: number;
}

/** What the grammar read: the text after its typo corrections, and the tool on screen. */
export interface FilterReading {
  readonly corrected?: string;
  readonly screen?: string | null;
}

/** True when the text, as typed or as the grammar corrected it, asks for this draw. On Slots a
 * bare "spin" rolls the reels. */
function asked(text: string, type: DrawType, reading: FilterReading): boolean {
  const texts =
    reading.corrected && reading.corrected !== text ? [text, reading.corrected] : [text];
  return texts.some(
    (t) =>
      asksForDraw(t, type) ||
      (type === "rollSlots" &&
        reading.screen === "slots" &&
        !/\bwheel\b/i.test(t) &&
        asksForDraw(t, "spinWheel")),
  );
}

export function filterRandomActions(
  text: string,
  plan: Plan,
  reading: FilterReading = {},
): FilterResult {
  let removed = 0;
  let actions: PlanStep[] = plan.actions.filter((step) => {
    if (!DRAWS.has(step.type) || asked(text, step.type as DrawType, reading)) return true;
    removed += 1;
    return false;
  });
  if (actions.length > 0 && actions.every((s) => s.type === "navigate")) {
    if (!analyseRequest(text).navigationOnly) {
      removed += actions.length;
      actions = [];
    }
  }
  const mode = /allocation mode/i.test(text)
    ? "allocation"
    : /standard mode/i.test(text)
      ? "standard"
      : null;
  if (
    mode &&
    actions.some((s) => SHEET_STEPS.has(s.type)) &&
    !actions.some((s) => s.type === "setSpinSheetMode")
  ) {
    const at = actions.findIndex((s) => SHEET_STEPS.has(s.type) && !SHEET_SETUP.has(s.type));
    if (at >= 0) actions.splice(at, 0, planStep("setSpinSheetMode", { mode }));
  }
  return {
    plan: actions.length > 0 ? { schemaVersion: "1", actions } : null,
    removed,
  };
}
