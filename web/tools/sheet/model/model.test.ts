import { describe, expect, it } from "vitest";
import { validateAllocationSettings } from "./allocationSettings";
import { fillFormulaCells } from "./formula";
import { loadSheetLibrary } from "./load";
import { newSheet, sheetWarnings, rowTarget } from "./sheets";
import type { SheetColumn, SpinSheet } from "./types";

const col = (heading: string, entriesText: string, flags = true, id = heading): SheetColumn => ({
  id,
  heading,
  entriesText,
  uniqueGroup: flags,
  shuffle: flags,
});

const english = (n: number) => `Column ${n}`;
const german = (n: number) => `Spalte ${n}`;

function sheetWith(columns: SheetColumn[], patch: Partial<SpinSheet> = {}): SpinSheet {
  return { ...newSheet("S"), columns, ...patch };
}

describe("formula columns", () => {
  const cases: [string, SheetColumn[], string[], (n: number) => string, string][] = [
    [
      "joins two columns by heading",
      [col("Name", ""), col("Prize", ""), col("Label", "={Name} · {Prize}", false)],
      ["Ann", "Cake", ""],
      english,
      "Ann · Cake",
    ],
    [
      "a positional name works in another language",
      [col("Name", ""), col("Prize", ""), col("F", "={Column 2}!", false)],
      ["Ann", "Cake", ""],
      german,
      "Cake!",
    ],
    [
      "the localised label names a position",
      [col("Name", ""), col("Prize", ""), col("F", "formula: {spalte 1}", false)],
      ["Ann", "Cake", ""],
      german,
      "Ann",
    ],
    [
      "a heading 'Column 1' in the third column stands for its own place",
      [col("A", ""), col("B", ""), col("Column 1", ""), col("F", "={Column 1}/{column 3}", false)],
      ["a", "b", "c", ""],
      english,
      "a/c",
    ],
    [
      "an unknown name gives nothing; formulas never see formulas",
      [col("A", ""), col("G", "=x", false), col("F", "={nope}[{G}]", false)],
      ["a", "zz", ""],
      english,
      "[]",
    ],
  ];
  it.each(cases)("%s", (_name, columns, row, label, expected) => {
    const [filled] = fillFormulaCells(columns, [row], label);
    expect(filled?.[columns.length - 1]).toBe(expected);
  });
});

describe("warnings", () => {
  const keys = (sheet: SpinSheet) => sheetWarnings(sheet).map((w) => w.key);
  it.each([
    ["empty sheet: none", sheetWith([col("A", ""), col("B", "")]), []],
    [
      "manual zero target with content",
      sheetWith([col("A", "x"), col("B", "y")], { rowMode: "manual", rowCount: 0 }),
      ["spinsheet.warning.rowTargetZero"],
    ],
    [
      "duplicate headings, an empty column and a formula without placeholders",
      sheetWith([col("A", "x"), col("a", ""), col("F", "=plain", false)]),
      [
        "spinsheet.warning.duplicateHeadings",
        "spinsheet.warning.columnEmpty",
        "spinsheet.warning.formulaNoPlaceholder",
      ],
    ],
    [
      "guarding with too few rows",
      sheetWith([col("A", "x\ny")], { rowMode: "manual", rowCount: 5 }),
      ["spinsheet.warning.guardRepeatsMany"],
    ],
    [
      "guarding with one row",
      sheetWith([col("A", "x")], { rowMode: "manual", rowCount: 5 }),
      ["spinsheet.warning.guardRepeatsOne"],
    ],
    [
      "repeating without a guard",
      sheetWith([col("A", "x\ny", false)], { rowMode: "manual", rowCount: 3 }),
      ["spinsheet.warning.rowsWillRepeat"],
    ],
  ] as const)("%s", (_name, sheet, expected) => {
    expect(keys(sheet)).toEqual(expected);
  });

  it("row target follows the first column's non-blank lines in auto mode", () => {
    expect(rowTarget(sheetWith([col("A", "a\n\nb\n\n")]))).toBe(2);
    expect(rowTarget(sheetWith([col("A", "a")], { rowMode: "manual", rowCount: 7.9 }))).toBe(7);
  });
});

describe("allocation settings", () => {
  const columns = [col("P", "", true, "p"), col("Q", "", true, "q"), col("R", "", true, "r")];
  it.each([
    ["defaults from the columns", {}, ["p", "q", "r"]],
    ["unknown ids fall back", { participantColumnId: "zz", poolColumnId: "yy" }, ["p", "q", "r"]],
    ["a pool on the quantity column moves", { poolColumnId: "q" }, ["p", "q", "r"]],
    [
      "stored choices stay",
      { participantColumnId: "r", quantityColumnId: "p", poolColumnId: "q" },
      ["r", "p", "q"],
    ],
  ] as const)("%s", (_name, stored, [p, q, r]) => {
    const s = validateAllocationSettings(stored, columns);
    expect([s.participantColumnId, s.quantityColumnId, s.poolColumnId]).toEqual([p, q, r]);
  });
  it("a one-column sheet keeps every role on that column", () => {
    const s = validateAllocationSettings({}, [col("Only", "", true, "o")]);
    expect([s.participantColumnId, s.quantityColumnId, s.poolColumnId]).toEqual(["o", "o", "o"]);
    expect(s.allowDuplicateResults).toBe(false);
    expect(s.shufflePool).toBe(true);
  });
});

describe("loading the library", () => {
  it("reads the older boards shape with its titles", () => {
    const stored = JSON.stringify({
      boards: [
        {
          id: "b1",
          title: "Spin Board 3",
          columns: [{ id: "c", heading: "Name", entriesText: "a" }],
        },
        { id: "b2", title: "Draw Board" },
        { id: "b3", title: "" },
      ],
      activeBoardId: "b2",
    });
    const library = loadSheetLibrary(stored);
    expect(library.sheets.map((s) => s.title)).toEqual([
      "Spin Sheet 3",
      "Spin Sheet",
      "New sheet 3",
    ]);
    expect(library.activeSheetId).toBe("b2");
    expect(library.sheets[0]?.columns[0]?.entriesText).toBe("a");
  });
  it.each([
    ["nothing stored", null],
    ["broken text", "{nope"],
    ["wrong types", JSON.stringify({ sheets: "x", boards: 3 })],
  ])("%s gives one new sheet", (_name, stored) => {
    const library = loadSheetLibrary(stored);
    expect(library.sheets).toHaveLength(1);
    expect(library.sheets[0]?.title).toBe("New sheet");
    expect(library.sheets[0]?.columns).toHaveLength(2);
  });
  it("repairs a damaged record field by field and makes titles unique", () => {
    const library = loadSheetLibrary(
      JSON.stringify({
        sheets: [
          {
            id: "a",
            title: "Quiz",
            rowCount: 5000,
            mode: "weird",
            result: [[1, null, "x"]],
            allocation: { outputColumnName: "Result", poolColumnId: 4 },
          },
          { id: "b", title: "quiz", lastRecord: { engine: 1 }, localOnly: "yes" },
        ],
        activeSheetId: "missing",
      }),
    );
    const [a, b] = library.sheets;
    expect(a?.rowCount).toBe(999);
    expect(a?.mode).toBe("standard");
    expect(a?.result).toEqual([["1", "", "x"]]);
    expect(a?.allocation).toEqual({ outputColumnName: "" });
    expect(b?.title).toBe("quiz 2");
    expect(b?.lastRecord).toBeUndefined();
    expect(b?.localOnly).toBeUndefined();
    expect(library.activeSheetId).toBe("a");
  });
});
