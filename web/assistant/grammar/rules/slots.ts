// Slots: the reel set and its roll.
import { planStep } from "../../plan/plan";
import { fold } from "../../understanding/text";
import { clarify, missingWheel, onTool } from "../build";
import { readNumber } from "../lists";
import { PHRASES } from "../phrases";
import { lower, type Rule } from "./kit";

export const slots: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const table = PHRASES[ctx.locale];
  if (
    /^(?:roll|roll (?:the )?(?:slots|reels|slot machine)|pull the lever|spin the (?:slots|reels)|roll again|give the (?:slots|reels) a go)$/.test(
      l,
    ) ||
    fold(l) === fold(table.rollSlots)
  ) {
    return onTool(ctx, "slots", [planStep("rollSlots")]);
  }
  const view =
    /^(?:make|show|use|set)\s+(\S+)\s+reels?$|^(?:show|use)\s+(?:a\s+)?(single|multiple|multi)\s+reels?$/.exec(
      l,
    );
  if (view) {
    const n = view[2] ? (view[2] === "single" ? 1 : 2) : readNumber(view[1]!, ctx.locale);
    if (n === null) return null;
    return onTool(ctx, "slots", [
      planStep("setSlotReelView", { mode: n > 1 ? "multi" : "single" }),
    ]);
  }
  if (
    /^(?:clear|empty)\s+(?:the\s+)?(?:slots|reels|slot entries|set)$|^remove all slot entries$/.test(
      l,
    )
  ) {
    if (!ctx.activeWheel) return missingWheel(ctx);
    const ids = ctx.activeWheel.entries.map((e) => e.id);
    if (ids.length === 0) return clarify(ctx, "wheelEmpty");
    return onTool(ctx, "slots", [planStep("removeSlotEntries", { entryIds: ids })]);
  }
  return null;
};
