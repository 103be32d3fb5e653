// The single-clause grammar: one everyday request, read against the screen, becomes plan steps,
// a navigation, a control command or a question back. Rules run in order; the first one that
// recognises the clause answers. Each area's rules live in `rules/`; their order is `RULES` below.
import { type PlanStep } from "../plan/plan";
import { fold } from "../understanding/text";
import { CANCEL, plan } from "./build";
import { lexiconRewrite } from "./lexicons";
import { readNumber, splitNames } from "./lists";
import { PHRASES } from "./phrases";
import { unsupported, type ParseContext, type ParseResult } from "./results";
import { setClauseReader, type Rule } from "./rules/kit";
import {
  ambiguousShuffle,
  control,
  importFile,
  language,
  scroll,
  shortcutsPanel,
  stats,
} from "./rules/controls";
import { addEntries, clearWheel, removeEntries, updateEntry, weight } from "./rules/entries";
import { navigate } from "./rules/navigation";
import { sheets } from "./rules/sheets";
import { slots } from "./rules/slots";
import { teams } from "./rules/teams";
import { removeWinners, replacement, settings, spin, tidy, winnerCount } from "./rules/wheelDraws";
import { create, namedWheel, rename } from "./rules/wheels";

// ---- the locale phrase layer ----------------------------------------------------------------

/** A name of three or more words with a short word inside ("Bartek do automatu", "Борис в
 * слоты") most likely ends in a place the user named: the phrase tables cannot tell, so such a
 * request is left to a model rather than adding a wrong entry. */
function endsInTarget(name: string): boolean {
  const words = name.trim().split(/\s+/);
  return words.length >= 3 && words.slice(1, -1).some((w) => w.length <= 3);
}

/** The phrase tables of every language: verb phrases with what follows them. */
const localePhrases: Rule = (t, ctx) => {
  if (ctx.locale === "en-GB" || ctx.locale === "en-US") return null;
  const english = lexiconRewrite(t, ctx.locale);
  if (english) {
    const result = parseEnglishSteps(english, ctx);
    if (result.kind !== "unsupported") return result;
  }
  const table = PHRASES[ctx.locale];
  const f = fold(t)
    .replace(/[.!?。！？]+$/, "")
    .trim();
  const after = (phrase: string): string | null => {
    const p = fold(phrase);
    if (f.startsWith(`${p} `)) return t.slice(t.length - (f.length - p.length - 1)).trim();
    if (f.startsWith(p) && /[\u3040-\u30ff\u3400-\u9fff\uac00-\ud7af\u0e00-\u0e7f]/.test(p))
      return t.slice(p.length).trim();
    return null;
  };
  const before = (phrase: string): string | null => {
    const p = fold(phrase);
    if (f.endsWith(p) && f.length > p.length)
      return t
        .slice(0, t.length - p.length)
        .replace(/[をを을를\s]+$/, "")
        .trim();
    return null;
  };
  const payload = (phrase: string) => after(phrase) ?? before(phrase);
  const created = payload(table.createWheel);
  if (created) return create(`create a wheel called ${created}`, ctx);
  const renamed = payload(table.renameWheel);
  if (renamed) return rename(`rename the wheel to ${renamed}`, ctx);
  const added = payload(table.addEntries);
  if (added) {
    const names = splitNames(added, ctx.locale);
    if (names.some(endsInTarget)) return unsupported("unsupported-command");
    return addEntries(`add entries ${names.join(", ")}`, ctx);
  }
  const removed = payload(table.removeEntries);
  if (removed) {
    const names = splitNames(removed, ctx.locale);
    if (names.some(endsInTarget)) return unsupported("unsupported-command");
    return removeEntries(`remove entries ${names.join(", ")}`, ctx);
  }
  const count = payload(table.setWinnerCount);
  if (count) {
    const n = readNumber(count, ctx.locale);
    if (n !== null) return winnerCount(`set winner count to ${n}`, ctx);
  }
  const canonical: [string, string][] = [
    [table.spin, "spin the wheel"],
    [table.spinAgain, "spin again"],
    [table.removeWinners, "remove the winners"],
    [table.rollSlots, "roll the slots"],
    [table.drawRows, "draw the rows"],
    [table.generateTeams, "generate the teams"],
    [table.pickName, "pick a name"],
  ];
  for (const [phrase, sentence] of canonical) {
    if (fold(phrase) === f) return parseClauseEnglish(sentence, ctx);
  }
  return null;
};

export const RULES: Rule[] = [
  control,
  language,
  stats,
  scroll,
  ambiguousShuffle,
  shortcutsPanel,
  importFile,
  localePhrases,
  namedWheel,
  navigate,
  create,
  rename,
  weight,
  updateEntry,
  replacement,
  winnerCount,
  removeWinners,
  tidy,
  settings,
  slots,
  teams,
  sheets,
  clearWheel,
  spin,
  removeEntries,
  addEntries,
];

/** A lexicon's English sentence, whose steps may be joined by " then ": every step must read. */
function parseEnglishSteps(english: string, ctx: ParseContext): ParseResult {
  const parts = english.split(" then ");
  if (parts.length === 1) return parseClauseEnglish(english, ctx);
  const steps: PlanStep[] = [];
  for (const part of parts) {
    const result = parseClauseEnglish(part, ctx);
    if (result.kind !== "plan") return unsupported("unsupported-command");
    steps.push(...result.plan.actions);
  }
  return plan(steps);
}

function parseClauseEnglish(text: string, ctx: ParseContext): ParseResult {
  for (const rule of RULES) {
    if (rule === localePhrases) continue;
    const result = rule(text, ctx);
    if (result) return result;
  }
  return unsupported("unsupported-command");
}

/** One clause through the rules; "unsupported-command" when none recognises it. */
export function parseClause(text: string, ctx: ParseContext): ParseResult {
  const t = text
    .trim()
    .replace(/\s+/g, " ")
    .replace(/[.!]+$/, "")
    .trim();
  if (!t) return unsupported("unsupported-command");
  for (const rule of RULES) {
    const result = rule(t, ctx);
    if (result) return result;
  }
  // "spin the wheel if everyone is here": read the command; the mood filter then decides.
  const bare = t.replace(
    /[,\s]+(?:if|when|whenever|once|unless|as long as|provided that|until)\s+.+$/i,
    "",
  );
  if (bare !== t && bare.trim()) return parseClause(bare, ctx);
  return unsupported("unsupported-command");
}

setClauseReader(parseClause);

export { CANCEL };
export { findLocale } from "./rules/controls";
export { spinDuration } from "./rules/wheelDraws";
