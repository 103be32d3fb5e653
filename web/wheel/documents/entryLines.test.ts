import { describe, expect, test } from "vitest";
import { matchEntryTexts, setEntryLines } from "./entryLines";
import { newWheel, normalizeSettings } from "./normalise";
import type { Wheel } from "./types";

const T0 = "2026-01-01T00:00:00.000Z";
const T1 = "2026-02-02T00:00:00.000Z";

/** A wheel whose entry ids are their original texts, so identity is easy to read. */
function wheelOf(texts: string[], allowDuplicates = true): Wheel {
  const w = newWheel("W", texts);
  return {
    ...w,
    updatedAt: T0,
    settings: normalizeSettings({ allowDuplicates }),
    entries: w.entries.map((e, i) => ({
      ...e,
      id: `id:${e.text}${texts.indexOf(e.text) === i ? "" : `#${i}`}`,
      weight: i + 1,
      createdAt: T0,
      updatedAt: T0,
    })),
  };
}

describe("setEntryLines", () => {
  test.each<[string, string[], string, Array<[string | null, string]>]>([
    [
      "retyping a line keeps its entry",
      ["Ann", "Bo", "Cy"],
      "Ann\nAnna\nCy",
      [
        ["id:Ann", "Ann"],
        ["id:Bo", "Anna"],
        ["id:Cy", "Cy"],
      ],
    ],
    [
      "editing Ann to Anna keeps Ann's id",
      ["Ann", "Bo"],
      "Anna\nBo",
      [
        ["id:Ann", "Anna"],
        ["id:Bo", "Bo"],
      ],
    ],
    [
      "moving a line down keeps its entry",
      ["Ann", "Bo", "Cy"],
      "Bo\nCy\nAnn",
      [
        ["id:Bo", "Bo"],
        ["id:Cy", "Cy"],
        ["id:Ann", "Ann"],
      ],
    ],
    [
      "moving a line up keeps its entry",
      ["Ann", "Bo", "Cy"],
      "Cy\nAnn\nBo",
      [
        ["id:Cy", "Cy"],
        ["id:Ann", "Ann"],
        ["id:Bo", "Bo"],
      ],
    ],
    [
      "blank lines and padding never make entries",
      ["Ann"],
      "\n  Ann  \r\n\n   \n Bo\n",
      [
        ["id:Ann", "Ann"],
        [null, "Bo"],
      ],
    ],
    [
      "a removed line removes its entry",
      ["Ann", "Bo", "Cy"],
      "Ann\nCy",
      [
        ["id:Ann", "Ann"],
        ["id:Cy", "Cy"],
      ],
    ],
    [
      "insertion in the middle",
      ["Ann", "Cy"],
      "Ann\nBo\nCy",
      [
        ["id:Ann", "Ann"],
        [null, "Bo"],
        ["id:Cy", "Cy"],
      ],
    ],
    [
      "surplus old entries in a gap go, the rest are paired in order",
      ["Ann", "x", "y", "z", "Cy"],
      "Ann\nX\nCy",
      [
        ["id:Ann", "Ann"],
        ["id:x", "X"],
        ["id:Cy", "Cy"],
      ],
    ],
    [
      "duplicates allowed: a second Ann is a new entry",
      ["Ann"],
      "Ann\nAnn",
      [
        ["id:Ann", "Ann"],
        [null, "Ann"],
      ],
    ],
    [
      "everything replaced",
      ["Ann", "Bo"],
      "Cy\nDi\nEd",
      [
        ["id:Ann", "Cy"],
        ["id:Bo", "Di"],
        [null, "Ed"],
      ],
    ],
    ["clearing the text removes every entry", ["Ann", "Bo"], "  \n", []],
  ])("%s", (_name, before, typed, expected) => {
    const wheel = wheelOf(before);
    const next = setEntryLines(wheel, typed, T1);
    expect(next.entries.map((e) => [e.id.startsWith("id:") ? e.id : null, e.text])).toEqual(
      expected,
    );
    expect(next.entries.map((e) => e.sortOrder)).toEqual(expected.map((_, i) => i));
    expect(next.updatedAt).toBe(T1);
  });

  test("a retyped entry keeps weight, colour, state and visual, and gets a new updatedAt", () => {
    const base = wheelOf(["Ann", "Bo"]);
    const wheel: Wheel = {
      ...base,
      entries: base.entries.map((e, i) =>
        i === 0
          ? { ...e, weight: 7, enabled: false, color: "#ABCDEF", visual: { wheelFontSize: 20 } }
          : e,
      ),
    };
    const [ann, bo] = setEntryLines(wheel, "Anna\nBo", T1).entries;
    expect(ann).toMatchObject({
      id: "id:Ann",
      text: "Anna",
      weight: 7,
      enabled: false,
      color: "#ABCDEF",
      visual: { wheelFontSize: 20 },
      updatedAt: T1,
    });
    expect(bo).toBe(wheel.entries[1]);
  });

  test("unchanged text leaves the very same wheel (no timestamp change)", () => {
    const wheel = wheelOf(["Ann", "Bo"]);
    expect(setEntryLines(wheel, "Ann\n\n Bo \n", T1)).toBe(wheel);
  });

  test("without duplicates a new line matching a kept entry, case-insensitively, is dropped", () => {
    const wheel = wheelOf(["Ann", "Bo"], false);
    expect(setEntryLines(wheel, "Ann\nBo\nann", T1)).toBe(wheel);
    const next = setEntryLines(wheel, "Ann\nBo\nCy\ncy", T1);
    expect(next.entries.map((e) => e.text)).toEqual(["Ann", "Bo", "Cy"]);
  });

  test.each<[string, boolean, string, string[]]>([
    [
      "editing inside the page keeps the entries around it",
      true,
      "Bo\nBea\nCy",
      ["Ann", "Bo", "Bea", "Cy", "Dee"],
    ],
    ["emptying the page removes only its entries", true, "", ["Ann", "Dee"]],
    [
      "without duplicates a new line matching an entry outside the page is dropped",
      false,
      "Bo\nann\nCy",
      ["Ann", "Bo", "Cy", "Dee"],
    ],
  ])("a page of the list: %s", (_, allowDuplicates, text, texts) => {
    const wheel = wheelOf(["Ann", "Bo", "Cy", "Dee"], allowDuplicates);
    const next = setEntryLines(wheel, text, T1, { start: 1, count: 2 });
    expect(next.entries.map((e) => e.text)).toEqual(texts);
    expect(next.entries.map((e) => e.sortOrder)).toEqual(texts.map((_, i) => i));
    for (const e of next.entries)
      if (wheel.entries.some((o) => o.text === e.text)) expect(e.id).toBe(`id:${e.text}`);
  });

  test("an unchanged page leaves the very same wheel", () => {
    const wheel = wheelOf(["Ann", "Bo", "Cy", "Dee"]);
    expect(setEntryLines(wheel, "Bo\nCy", T1, { start: 1, count: 2 })).toBe(wheel);
  });

  test("the greedy path for very large edits still keeps identities", () => {
    const n = 2100; // 2100 × 2100 middle cells exceed the table limit
    const before = Array.from({ length: n }, (_, i) => `name ${i}`);
    const wheel = wheelOf(before);
    const after = ["first", ...before.slice(1, n - 1).reverse(), "last"];
    const next = setEntryLines(wheel, after.join("\n"), T1);
    expect(next.entries.map((e) => e.text)).toEqual(after);
    // greedy pairs "name 2098" only; the gap after it pairs the old last entry with the next line
    expect(next.entries.slice(0, 3).map((e) => e.id)).toEqual([
      "id:name 0",
      `id:name ${n - 2}`,
      `id:name ${n - 1}`,
    ]);
    // every later moved line took its own entry back; the final line is new
    expect(next.entries.slice(3, -1).every((e) => e.id === `id:${e.text}`)).toBe(true);
    expect(next.entries.at(-1)?.id.startsWith("id:")).toBe(false);
    expect(new Set(next.entries.map((e) => e.id)).size).toBe(n);
  });
});

describe("matchEntryTexts", () => {
  test.each<[string[], string[], Array<[number, number]>]>([
    [
      ["a", "b", "c"],
      ["a", "b", "c"],
      [
        [0, 0],
        [1, 1],
        [2, 2],
      ],
    ],
    // on a tie the old entry is skipped: b pairs with b, not a with a
    [["a", "b"], ["b", "a"], [[1, 0]]],
    [
      ["a", "x", "b"],
      ["a", "b"],
      [
        [0, 0],
        [2, 1],
      ],
    ],
    [[], ["a"], []],
  ])("%j against %j", (old, lines, pairs) => {
    expect(matchEntryTexts(old, lines)).toEqual(pairs);
  });
});
