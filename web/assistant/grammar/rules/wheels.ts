// Naming wheels: choosing a saved wheel by name, creating and renaming.
import { planStep, type PlanStep } from "../../plan/plan";
import { fold } from "../../understanding/text";
import { W, clarify, missingWheel, onTool } from "../build";
import { readNumber, splitNames } from "../lists";
import {
  navigation,
  screenTool,
  unsupported,
  type ParseContext,
  type ParseResult,
} from "../results";
import { readClause, rx, type Rule } from "./kit";

export const GRAMMAR_WORDS = new Set(
  "if when once unless until for with and then to a an the my this that it its these those all every each some any wheel wheels spin spinner it again now please entries names winners winner slots reels sheet sheets teams team new another one two three four five six seven eight nine ten seconds second minute minutes up down for me".split(
    " ",
  ),
);

export function knownTitle(ctx: ParseContext, name: string): string | null {
  const f = fold(name).trim();
  return ctx.wheelTitles.find((title) => fold(title).trim() === f) ?? null;
}

export function unknownWheel(
  ctx: ParseContext,
  name: string,
  rest: (title: string) => string,
): ParseResult {
  return clarify(ctx, "unknownWheel", {
    vars: { name },
    choices: ctx.wheelTitles.slice(0, 6).map((title) => ({
      id: `wheel-${fold(title).replace(/[^\p{L}\p{N}]+/gu, "-")}`,
      label: title,
      resolution: readClause(rest(title), ctx),
    })),
  });
}

export const namedWheel: Rule = (t, ctx) => {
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

export const create: Rule = (t, ctx) => {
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

export const rename: Rule = (t, ctx) => {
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
