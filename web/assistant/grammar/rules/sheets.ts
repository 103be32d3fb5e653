// Spin Sheets: sheets, columns, rows and allocations.
import { planStep, type PlanStep } from "../../plan/plan";
import { fold } from "../../understanding/text";
import { clarify, onTool } from "../build";
import { readNumber, splitNames } from "../lists";
import { PHRASES } from "../phrases";
import { screenTool, type ParseContext, type ParseResult } from "../results";
import { lower, type Rule } from "./kit";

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

export const sheets: Rule = (t, ctx) => {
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
