import { expect, test } from "vitest";
import { SHORTCUTS, normaliseQuery, searchShortcuts, shortcutAvailable } from "./shortcuts";

const texts: Record<string, string> = {
  "menu.shortcut.category.tools": "Tools",
  "menu.shortcut.category.pages": "Pages",
  "menu.faq": "Questions",
  "menu.teams": "Teams",
  "menu.shortcut.teams.description": "Split a group into fair teams.",
};
const t = (key: string) => texts[key] ?? key;
const all = () => true;
const ids = (query: string) => searchShortcuts(query, t, all).map((s) => s.id);

test.each([
  ["", SHORTCUTS.map((s) => s.id)],
  ["QUESTIONS", ["faq"]],
  ["  fair\tteams ", ["teams"]],
  ["spin-sheet", ["spin-sheet"]],
  ["fa\u0000q", ["faq"]],
  ["nothing like this", []],
])("searching %j finds %j", (query, found) => {
  expect(ids(query)).toEqual(found);
});

test("a query is cut to 120 characters after spaces are collapsed", () => {
  expect(normaliseQuery(`${"a ".repeat(100)}`)).toHaveLength(120);
});

test("only pages this build has are offered; the information pages always", () => {
  const offered = SHORTCUTS.filter(shortcutAvailable).map((s) => s.id);
  expect(offered).toEqual(expect.arrayContaining(["wheel", "teams", "about", "faq"]));
  expect(offered).not.toContain("live-wheel");
  expect(offered).not.toContain("stats");
});
