import { describe, expect, it } from "vitest";
import { contextFrom, type ContextFacts } from "../context";
import { SLASH_COMMANDS } from "./commands";
import { LOCALE_IDS } from "../locales";
import { findSlashCommand, runSlashCommand, slashMenu, slashUsage } from "./run";
import { localName } from "./words";

const WHEEL: ContextFacts = { entries: ["Alice", "Bob"], roster: ["Bo"] };

function run(text: string, facts: ContextFacts = {}) {
  return runSlashCommand(text, contextFrom({ ...WHEEL, ...facts }));
}

function stepTypes(text: string, facts: ContextFacts = {}): string {
  const outcome = run(text, facts);
  if (outcome.kind !== "result") return outcome.kind;
  const r = outcome.result;
  if (r.kind === "plan") return r.plan.actions.map((s) => s.type).join(" | ");
  if (r.kind === "navigate") return `navigate:${r.destination}`;
  if (r.kind === "control") return `control:${r.control}`;
  if (r.kind === "language") return `language:${r.locale}`;
  return r.kind;
}

describe("slash commands", () => {
  it("has the 54 commands with summary keys", () => {
    expect(SLASH_COMMANDS).toHaveLength(54);
    expect(new Set(SLASH_COMMANDS.map((c) => c.name)).size).toBe(54);
    expect(SLASH_COMMANDS[0]!.summaryKey).toBe("quillo.slash.spin.summary");
  });

  const cases: [string, string, ContextFacts?][] = [
    ["/spin", "spinWheel"],
    ["/spin 3", "setWinnerCount | spinWheel"],
    ["/wheel Lunch", "createWheel"],
    ["/add Cal, Dee", "addWheelEntries"],
    ["/remove Alice", "removeWheelEntries"],
    ["/clear", "removeWheelEntries"],
    ["/winners 2", "setWinnerCount"],
    ["/open teams", "navigate:teams"],
    ["/open Slot Reels", "navigate:slots"],
    ["/generate-teams", "navigate | generateTeams"],
    ["/add-players Ann and Ben", "navigate | addTeamsParticipants"],
    ["/team-count 3", "navigate | setTeamCount"],
    ["/roll", "rollSlots", { screen: "slots" }],
    [
      "/add-column Price",
      "addSpinSheetColumn",
      {
        screen: "spinsheet",
        sheet: {
          mode: "standard",
          columns: [{ heading: "Names", filled: 1 }],
          participantColumn: null,
          quantityColumn: null,
          poolColumn: null,
        },
      },
    ],
    [
      "/rename-column 2 Price",
      "renameSpinSheetColumn",
      {
        screen: "spinsheet",
        sheet: {
          mode: "standard",
          columns: [
            { heading: "A", filled: 1 },
            { heading: "B", filled: 1 },
          ],
          participantColumn: null,
          quantityColumn: null,
          poolColumn: null,
        },
      },
    ],
    ["/templates", "listTemplates"],
    ["/theme dark", "setTheme"],
    ["/language French", "language:fr-FR"],
    ["/undo", "control:undo"],
    ["/stop", "control:stop"],
    ["/live-join ABC123", "joinLiveRoom"],
    ["/signout", "signOut"],
    // Spanish names, with and without accents, and Spanish enum values
    ["/girar-ruleta", "spinWheel", { locale: "es-ES" }],
    ["/cerrar-sesión", "signOut", { locale: "es-ES" }],
    ["/cerrar-sesion", "signOut", { locale: "es-ES" }],
    ["/tema oscuro", "setTheme", { locale: "es-ES" }],
    ["/abrir Equipos", "navigate:teams", { locale: "es-ES" }],
    ["/spin", "spinWheel", { locale: "es-ES" }],
  ];
  it.each(cases)("%j -> %s", (text, expected, facts) => {
    expect(stepTypes(text, facts)).toBe(expected);
  });

  it("answers unknown names, missing arguments and what cannot apply", () => {
    expect(run("/frobnicate now")).toEqual({
      kind: "unknown",
      name: "frobnicate",
      reply: { key: "quillo.slash.unknown", vars: { name: "frobnicate" } },
    });
    expect(run("/rename-column 2")).toMatchObject({
      kind: "incomplete",
      usage: "/rename-column <number> <heading>",
      missing: ["heading"],
      reply: {
        key: "quillo.slash.incomplete",
        vars: { usage: "/rename-column <number> <heading>", missing: "heading" },
      },
    });
    expect(run("/open nowhere")).toMatchObject({
      kind: "unavailable",
      reply: { key: "quillo.slash.unavailableHere" },
    });
    expect(run("/spin", { screen: "home", entries: undefined }).kind).toBe("result");
    expect(run("/remove Zed")).toMatchObject({ kind: "result", result: { kind: "clarification" } });
  });

  it("refuses a reading that is not what the command stands for", () => {
    // The arguments would smuggle in a spin: the command may only add entries.
    expect(run("/winners 2 and spin").kind).toBe("refused");
    expect(run("/wheel Lunch with Amy, Ben").kind).toBe("refused");
  });

  it("finds commands and lists the menu", () => {
    expect(findSlashCommand("SPIN", "en-GB")?.name).toBe("spin");
    expect(findSlashCommand("renombrar-ruleta", "es-ES")?.name).toBe("rename-wheel");
    expect(slashMenu("", "en-GB")).toHaveLength(54);
    const menu = slashMenu("live", "en-GB").map((c) => c.name);
    expect(menu[0]).toBe("live");
    expect(menu).toContain("live-close");
    expect(slashMenu("shortcut", "en-GB").map((c) => c.name)).toEqual([
      "shortcuts",
      "close-shortcuts",
      "find-shortcut",
    ]);
    expect(slashUsage(findSlashCommand("spin", "en-GB")!, "es-ES")).toBe(
      "/girar-ruleta [ganadores]",
    );
  });
});

describe("localised slash names", () => {
  const locales = LOCALE_IDS.filter((id) => !id.startsWith("en-"));

  it.each(locales)("finds every command by its %s name, with or without accents", (locale) => {
    const wrong = SLASH_COMMANDS.filter((c) => {
      const local = localName(c.name, locale);
      const bare = local.normalize("NFKD").replace(/[\u0300-\u036f]/g, "");
      return (
        /\s/.test(local) ||
        findSlashCommand(local, locale)?.name !== c.name ||
        findSlashCommand(bare, locale)?.name !== c.name
      );
    });
    expect(wrong.map((c) => `${c.name} → ${localName(c.name, locale)}`)).toEqual([]);
  });
});
