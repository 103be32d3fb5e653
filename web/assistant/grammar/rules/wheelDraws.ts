// The wheel's winners, replacement, spin, tidying and settings.
import { planStep } from "../../plan/plan";
import { fold } from "../../understanding/text";
import { W, clarify, missingWheel, onTool, plan } from "../build";
import { readNumber } from "../lists";
import { PHRASES } from "../phrases";
import { screenTool, type ParseContext } from "../results";
import { lower, type Rule } from "./kit";

export const winnerCount: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const spinFor =
    /^spin\s+(?:the\s+wheel\s+)?for\s+(\S+)\s+winners?$|^spin\s+(\S+)\s+winners?$/.exec(l);
  const set =
    /^(?:set|change|make)\s+(?:the\s+)?(?:winner|winners)(?:\s+count)?\s+(?:to|at)\s+(\S+)$|^(?:set\s+)?(?:the\s+)?(?:number of winners|winner count)\s+(?:to|at|is)\s+(\S+)$|^(\S+)\s+winners?$|^the\s+winners\s+should\s+be\s+(\S+)$|^(?:i want|make it|there should be|go with|just|only|top|best|select|choose)\s+(\S+)\s+winners?$/.exec(
      l,
    );
  const m = spinFor ?? set;
  if (!m) return null;
  const count = readNumber(m.slice(1).find(Boolean) ?? "", ctx.locale);
  if (count === null) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  const steps = [planStep("setWinnerCount", { ...W, count })];
  if (spinFor) steps.push(planStep("spinWheel", W));
  return onTool(ctx, "wheel", steps, spinFor ? "wheelStage" : "wheelSettings");
};

const WITHOUT =
  /^(?:spin\s+)?without replacement$|^no (?:duplicates|repeats|repeat winners|duplicate winners)$|^stop people winning twice$|^(?:don'?t|do not) let (?:the same person|anyone|people|someone) win (?:twice|again|more than once)$|^each (?:name|person|entry) can only win once$|^remove (?:the )?winners after each spin$|^remove winners after spinning$/;
const WITH =
  /^with replacement$|^allow (?:duplicates|duplicate winners|repeats|repeat winners)$|^let people win (?:twice|again)$|^keep the winners(?: on(?: the wheel)?)?$|^let (?:the same person|people|anyone) win (?:twice|again|more than once)$/;

export const replacement: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const again = /^spin(?:\s+the\s+wheel)?\s+again\s+(without|with)\s+replacement$/.exec(l);
  const mode = again
    ? again[1] === "without"
      ? "withoutReplacement"
      : "withReplacement"
    : WITHOUT.test(l)
      ? "withoutReplacement"
      : WITH.test(l)
        ? "withReplacement"
        : null;
  if (!mode) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  const steps = [planStep("setReplacementMode", { ...W, mode })];
  if (again || /^spin\s/.test(l)) steps.push(planStep("spinWheel", W));
  return onTool(ctx, "wheel", steps, "wheelSettings");
};

const SPIN =
  /^(?:spin|spin it|spin the wheel|spin the wheel now|spin now|give it a spin|give the wheel a spin|do a spin|let'?s spin|spin again|spin it again|spin the wheel again|one more spin|another spin|spin once more|go|spin please|start the spin)$/;

function localeSpin(t: string, ctx: ParseContext): boolean {
  const table = PHRASES[ctx.locale];
  const f = fold(t)
    .replace(/[.!?]+$/, "")
    .replace(/\s+/g, " ")
    .trim();
  return [table.spin, table.spinAgain].some((p) => fold(p) === f);
}

export const spin: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  if (!SPIN.test(l) && !localeSpin(t, ctx)) return null;
  if (screenTool(ctx.route) === "slots" && !/\bwheel\b/.test(l))
    return plan([planStep("rollSlots")]);
  if (!ctx.activeWheel) return missingWheel(ctx);
  return onTool(ctx, "wheel", [planStep("spinWheel", W)], "wheelStage");
};

export const removeWinners: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const table = PHRASES[ctx.locale];
  if (
    !/^(?:remove|delete|take out|take off)\s+(?:the\s+)?(?:winners?|them)$/.test(l) &&
    fold(l) !== fold(table.removeWinners)
  )
    return null;
  if (!ctx.hasTrustedWinners)
    return clarify(ctx, "ambiguousRemove", { answerTemplate: "remove wheel entries {answer}" });
  return onTool(ctx, "wheel", [planStep("removeWinners")], "wheelEntries");
};

export const tidy: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  let type: "shuffleWheelEntries" | "sortWheelEntries" | "removeDuplicateWheelEntries" | null =
    null;
  if (
    /^(?:shuffle|randomi[sz]e|mix up|mix)\s+(?:the\s+)?(?:wheel|entries|order|list|names)(?:\s+order)?$|^randomi[sz]e the order$|^shuffle$/.test(
      l,
    )
  )
    type = "shuffleWheelEntries";
  else if (
    /^(?:sort|order|alphabeti[sz]e)(?:\s+(?:the\s+)?(?:entries|wheel|names|list))?(?:\s+(?:alphabetically|a to z|a-z|from a to z))?$|^sort alphabetically$|^sort a to z$/.test(
      l,
    )
  )
    type = "sortWheelEntries";
  else if (
    /^(?:remove|delete|strip out|get rid of|drop)\s+(?:the\s+|any\s+|all\s+)?duplicates?(?:\s+entries)?$|^dedupe(?:\s+the)?(?:\s+entries|\s+wheel)?$|^de-?duplicate(?:\s+the)?(?:\s+entries)?$/.test(
      l,
    )
  )
    type = "removeDuplicateWheelEntries";
  if (!type) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  return onTool(ctx, "wheel", [planStep(type, W)], "wheelEntries");
};

/** A spin duration in the text, or null. Current durations outside the range count as 8000. */
export function spinDuration(text: string, current: number | undefined): number | null {
  const l = lower(text);
  if (
    !/\b(?:spin|roll|draw|duration|speed|animation|timing|length|slower|faster|longer|shorter|quick|fast|slow|smoother|it)\b/.test(
      l,
    )
  )
    return null;
  const clamp = (ms: number) => Math.round(Math.min(30000, Math.max(2500, ms)));
  const base = current !== undefined && current >= 2500 && current <= 30000 ? current : 8000;
  const unit =
    /(\d{1,3}(?:\.\d+)?|one|two|three|four|five|six|seven|eight|nine|ten)\s*(ms|milliseconds?|s|secs?|seconds?|minutes?|mins?)\b/.exec(
      l,
    );
  if (unit) {
    const words = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"];
    const n = words.includes(unit[1]!) ? words.indexOf(unit[1]!) + 1 : Number(unit[1]);
    const u = unit[2]!;
    return clamp(
      u.startsWith("m") && !u.startsWith("mi") ? n : u.startsWith("mi") ? n * 60000 : n * 1000,
    );
  }
  const setTo =
    /\b(?:duration|length|spin time|spin duration)\s+(?:to|at)\s+(\d{1,3}(?:\.\d+)?)\b/.exec(l);
  if (setTo) return clamp(Number(setTo[1]) * 1000);
  if (/\b(?:slower|longer|too fast|too quick|too short)\b/.test(l)) return clamp(base + 3000);
  if (/\b(?:faster|shorter|too slow|too long|smoother|quicker)\b/.test(l))
    return clamp(base - 3000);
  return null;
}

export const settings: Rule = (t, ctx) => {
  const l = lower(t).replace(/[.!]+$/, "");
  const s: Record<string, unknown> = {};
  if (
    /^(?:mute|mute (?:it|the (?:sound|wheel|spin))|turn (?:the )?sound off|turn off (?:the )?sound|sound off|make the spin quieter|make it quieter|quieter)$/.test(
      l,
    )
  )
    s.soundEnabled = false;
  else if (
    /^(?:unmute|unmute (?:it|the wheel)|turn (?:the )?sound on|turn on (?:the )?sound|sound on|make the spin louder|make it louder|louder)$/.test(
      l,
    )
  )
    s.soundEnabled = true;
  else if (
    /^turn (?:the )?weights? (on|off)$|^turn (on|off) (?:the )?weights?$|^(enable|disable) weights?$|^use weights$/.test(
      l,
    )
  )
    s.weightedEntries = !/\b(?:off|disable)\b/.test(l);
  else if (/^(?:wrap|don'?t wrap|unwrap) (?:the )?text$|^turn (on|off) text wrapping$/.test(l))
    s.wrapWheelText = !/\b(?:don'?t|unwrap|off)\b/.test(l);
  else if (
    /^turn (?:the )?raffle mode (on|off)$|^turn (on|off) raffle mode$|^(enable|disable) raffle mode$/.test(
      l,
    )
  )
    s.raffleMode = !/\b(?:off|disable)\b/.test(l);
  else {
    const palette =
      /^use (?:the )?(.{1,60}?) (?:palette|colours|colors|colour scheme|color scheme)$|^(?:set|change) (?:the )?palette to (.{1,60})$/.exec(
        l,
      );
    if (palette)
      s.palette = fold(palette[1] ?? palette[2]!)
        .trim()
        .replace(/\s+/g, "-");
    else if (
      /\b(?:spin|duration|speed|animation|slower|faster|longer|shorter|seconds?|secs?)\b/.test(l) &&
      /^(?:set|make|change|spin for|the spin is|it'?s too|spin|can the spin|let the spin)/.test(l)
    ) {
      const ms = spinDuration(l, ctx.activeWheel?.settings?.spinDurationMs);
      if (ms === null) return null;
      if (/^spin for\b/.test(l) && !/\b(?:duration|seconds?|secs?|ms|minutes?)\b/.test(l))
        return null;
      s.spinDurationMs = ms;
    }
  }
  if (Object.keys(s).length === 0) return null;
  if (!ctx.activeWheel) return missingWheel(ctx);
  return onTool(ctx, "wheel", [planStep("updateWheelSettings", { ...W, ...s })], "wheelSettings");
};

/** "that list", "the same names", "the roster", "the wheel entries": names already on screen. */
export function referencedNames(raw: string, ctx: ParseContext): string[] | null {
  const r = raw.trim().toLowerCase();
  if (/^(?:the\s+)?(?:roster|teams roster|players|participants)$/.test(r))
    return [...ctx.teamsRoster];
  if (
    /^(?:the\s+)?(?:wheel\s+entries|entries\s+(?:of|on|from)\s+the\s+wheel|names\s+on\s+the\s+wheel)$/.test(
      r,
    )
  ) {
    return (ctx.activeWheel?.entries ?? []).map((e) => e.text);
  }
  if (/^(?:that\s+list|the\s+same\s+names|those\s+names|the\s+same\s+list)$/.test(r)) {
    const wheel = (ctx.activeWheel?.entries ?? []).map((e) => e.text);
    return screenTool(ctx.route) === "teams" || wheel.length === 0 ? [...ctx.teamsRoster] : wheel;
  }
  return null;
}
