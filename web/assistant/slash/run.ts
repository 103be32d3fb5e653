// Parsing and running slash commands: find the command, read its arguments, expand it to its
// English sentence and check that the grammar's reading is what the command stands for.
import { parseCommand } from "../grammar/parse";
import { PHRASES } from "../grammar/phrases";
import type { ParseContext, ParseResult } from "../grammar/results";
import type { QuilloLocale } from "../locales";
import type { TextRef } from "../understanding/answers";
import { filterRandomActions } from "../understanding/randomFilter";
import { fold } from "../understanding/text";
import { OPEN_PAGES, SLASH_COMMANDS, type SlashCommand, type SlashParam } from "./commands";
import { SLASH_WORDS, localName, localValue } from "./words";

export type SlashOutcome =
  | { readonly kind: "unknown"; readonly name: string; readonly reply: TextRef }
  | {
      readonly kind: "incomplete";
      readonly command: string;
      readonly usage: string;
      readonly missing: readonly string[];
      readonly reply: TextRef;
    }
  | {
      readonly kind: "unavailable" | "refused";
      readonly command: string;
      readonly usage: string;
      readonly reply: TextRef;
    }
  | {
      readonly kind: "result";
      readonly command: string;
      readonly expansion: string;
      readonly result: ParseResult;
    };

const slashFold = (text: string) => fold(text).trim();

/** The command a typed name stands for: English first, then the language's names. */
export function findSlashCommand(typed: string, locale: QuilloLocale): SlashCommand | null {
  const lowerName = typed.toLowerCase();
  const english = SLASH_COMMANDS.find((c) => c.name === lowerName);
  if (english) return english;
  const folded = slashFold(typed);
  return SLASH_COMMANDS.find((c) => slashFold(localName(c.name, locale)) === folded) ?? null;
}

export function slashUsage(command: SlashCommand, locale: QuilloLocale): string {
  const params = command.params.map((p) => {
    const name = localName(p.name, locale);
    return p.required ? `<${name}>` : `[${name}]`;
  });
  return [`/${localName(command.name, locale)}`, ...params].join(" ");
}

/** Commands whose localised or English name starts with the typed text, then those that
 * contain it; an empty name lists every command. */
export function slashMenu(typed: string, locale: QuilloLocale): SlashCommand[] {
  const t = slashFold(typed.replace(/^\//, ""));
  if (!t) return [...SLASH_COMMANDS];
  const names = (c: SlashCommand) => [slashFold(c.name), slashFold(localName(c.name, locale))];
  const starts = SLASH_COMMANDS.filter((c) => names(c).some((n) => n.startsWith(t)));
  const contains = SLASH_COMMANDS.filter(
    (c) => !starts.includes(c) && names(c).some((n) => n.includes(t)),
  );
  return [...starts, ...contains];
}

/** An enum value typed in English or in the language, mapped back to the English value. */
function enumValue(param: SlashParam, raw: string, locale: QuilloLocale): string | null {
  const f = slashFold(raw);
  for (const value of param.values ?? []) {
    if (slashFold(value) === f || slashFold(localValue(value, locale)) === f) return value;
    if (param.name === "where") {
      const page = OPEN_PAGES[value]!;
      const tools = PHRASES[locale].tools;
      const translated: Record<string, string> = {
        wheel: tools.wheel,
        slots: tools.slots,
        sheets: tools.sheets,
        teams: tools.teams,
      };
      if (slashFold(page) === f || (translated[value] && slashFold(translated[value]!) === f)) {
        return value;
      }
      const words = SLASH_WORDS[locale];
      if (words?.[value] && slashFold(words[value]!) === f) return value;
    }
  }
  return null;
}

const clean = (text: string) =>
  text
    .replace(/[\r\n]+/g, " ")
    .replace(/[.!?;:]+(?=\s|$)/g, " ")
    .replace(/\s+/g, " ")
    .trim();

/** Runs a typed slash command against the screen. Never throws. */
export function runSlashCommand(text: string, ctx: ParseContext): SlashOutcome {
  const body = text.trim().replace(/^\//, "");
  const [typedName = "", ...restWords] = body.split(/\s+/);
  const command = findSlashCommand(typedName, ctx.locale);
  if (!command) {
    return {
      kind: "unknown",
      name: typedName,
      reply: { key: "quillo.slash.unknown", vars: { name: typedName } },
    };
  }
  const usage = slashUsage(command, ctx.locale);
  const args: Record<string, string> = {};
  const missing: string[] = [];
  let words = restWords.filter(Boolean);
  command.params.forEach((param, i) => {
    const last = i === command.params.length - 1;
    const raw = last ? words.join(" ") : (words[0] ?? "");
    words = last ? [] : words.slice(1);
    const value = clean(raw);
    if (!value) {
      if (param.required) missing.push(localName(param.name, ctx.locale));
      return;
    }
    args[param.name] = value;
  });
  if (missing.length > 0) {
    return {
      kind: "incomplete",
      command: command.name,
      usage,
      missing,
      reply: { key: "quillo.slash.incomplete", vars: { usage, missing: missing.join(", ") } },
    };
  }
  for (const param of command.params) {
    const value = args[param.name];
    if (value === undefined) continue;
    if (param.kind === "enum") {
      // An unknown page or mode still expands, and the grammar then has nothing to apply.
      args[param.name] = enumValue(param, value, ctx.locale) ?? value;
    }
  }
  const expansion = command.expand(args);
  const result = parseCommand(expansion, { ...ctx, locale: "en-GB" });
  const unavailable = (): SlashOutcome => ({
    kind: "unavailable",
    command: command.name,
    usage,
    reply: { key: "quillo.slash.unavailableHere", vars: { usage } },
  });
  const refused = (): SlashOutcome => ({
    kind: "refused",
    command: command.name,
    usage,
    reply: { key: "quillo.slash.refused", vars: { usage } },
  });
  if (result.kind === "unsupported") return unavailable();
  if (result.kind === "plan") {
    const allowed = new Set<string>(["navigate", ...command.actionTypes]);
    if (result.plan.actions.some((s) => !allowed.has(s.type))) return refused();
    if (filterRandomActions(expansion, result.plan).removed > 0) return refused();
  }
  if (result.kind === "navigate" && command.name !== "open") {
    // Only /open stands for a bare navigation.
    return refused();
  }
  return { kind: "result", command: command.name, expansion, result };
}
