import { describe, expect, it } from "vitest";
import { verifyDraw } from "../../../engine";
import { validateAllocationSettings } from "../model/allocationSettings";
import { newSheet } from "../model/sheets";
import type { SheetColumn, SpinSheet } from "../model/types";
import { allocate } from "./allocation";
import { allocationMessageText, allocationTableText } from "./allocationExports";
import { rowDraw, readRowsToDraw, rowDrawEntries } from "./rowDraw";
import { eligibleRows, rowFromKey, rowKey } from "./rows";
import { standardDraw } from "./standardDraw";

const label = (n: number) => `Column ${n}`;
const witness = (seed: number) => new Uint8Array(32).fill(seed);
const col = (heading: string, entriesText: string, flags = true, id = heading): SheetColumn => ({
  id,
  heading,
  entriesText,
  uniqueGroup: flags,
  shuffle: flags,
});
const sheetWith = (columns: SheetColumn[], patch: Partial<SpinSheet> = {}): SpinSheet => ({
  ...newSheet("S"),
  columns,
  ...patch,
});

describe("rows", () => {
  it.each([[["Ann", "7"]], [["a|b", "1:2", ""]], [["", "😀"]]])(
    "row key %j splits back",
    (cells) => {
      expect(rowFromKey(rowKey(cells))).toEqual(cells);
    },
  );
  it("gives 3:Ann|1:7 for the row Ann, 7", () => expect(rowKey(["Ann", "7"])).toBe("3:Ann|1:7"));
  it("anchors on the first column in auto mode only", () => {
    const columns = [col("A", "a\n\nc"), col("B", "x\ny\nz")];
    expect(eligibleRows(sheetWith(columns)).map((r) => r.index)).toEqual([0, 2]);
    expect(eligibleRows(sheetWith(columns, { rowMode: "manual" })).map((r) => r.index)).toEqual([
      0, 1, 2,
    ]);
  });
});

describe("standard draw", () => {
  const three = [col("Name", "A\nB\nC"), col("Label", "={Name}!", false)];
  it("guarding with target 5 gives the 3 shuffled rows then 2 blank rows", () => {
    const drawn = standardDraw(
      sheetWith(three, { rowMode: "manual", rowCount: 5 }),
      label,
      witness(1),
    )!;
    expect(drawn.result).toHaveLength(5);
    expect(
      drawn.result
        .slice(0, 3)
        .map((r) => r[0])
        .sort(),
    ).toEqual(["A", "B", "C"]);
    expect(drawn.result.slice(0, 3).every((r) => r[1] === `${r[0]}!`)).toBe(true);
    expect(drawn.result.slice(3)).toEqual([
      ["", "!"],
      ["", "!"],
    ]);
    expect(verifyDraw(drawn.record!, { items: drawn.inputs! }).valid).toBe(true);
  });
  it("without a guard wraps around the shuffled order", () => {
    const columns = [col("Name", "A\nB\nC", false)].map((c) => ({ ...c, shuffle: true }));
    const drawn = standardDraw(
      sheetWith(columns, { rowMode: "manual", rowCount: 5 }),
      label,
      witness(2),
    )!;
    const names = drawn.result.map((r) => r[0]);
    expect(names.slice(3)).toEqual(names.slice(0, 2));
  });
  it("keeps source order and makes no record without shuffling", () => {
    const columns = [col("Name", "A\nB", false)];
    const drawn = standardDraw(sheetWith(columns, { rowMode: "manual", rowCount: 3 }), label)!;
    expect(drawn.result.map((r) => r[0])).toEqual(["A", "B", "A"]);
    expect(drawn.record).toBeUndefined();
  });
  it("has no result with a zero target or no eligible row", () => {
    expect(
      standardDraw(sheetWith([col("A", "x")], { rowMode: "manual", rowCount: 0 }), label),
    ).toBeUndefined();
    expect(standardDraw(sheetWith([col("A", ""), col("B", "y")]), label)).toBeUndefined();
  });
});

describe("row draw", () => {
  const sheet = sheetWith([col("Name", "A\nB\nC"), col("Prize", "1\n2\n3")]);
  it("draws at most the eligible rows without repeats, and its receipt replays", () => {
    const drawn = rowDraw(sheet, 4, true, label, witness(3))!;
    expect(drawn.rows).toHaveLength(3);
    expect(new Set(drawn.rowIndexes).size).toBe(3);
    const verdict = verifyDraw(drawn.record, {
      entries: rowDrawEntries(drawn.inputs),
      options: { weighted: false, ...drawn.options },
    });
    expect(verdict.valid).toBe(true);
  });
  it("with repeats allowed draws the count asked for", () => {
    expect(rowDraw(sheet, 4, false, label, witness(4))!.rows).toHaveLength(4);
  });
  it.each([
    ["", 1],
    ["abc", 1],
    ["0", 1],
    ["12.7", 12],
    ["5000", 999],
  ])("reads %j as %i", (text, n) => {
    expect(readRowsToDraw(text)).toBe(n);
  });
});

describe("allocation", () => {
  const columns = (names: string, quantities: string, pool: string) => [
    col("Name", names, true, "n"),
    col("Qty", quantities, true, "q"),
    col("Pool", pool, true, "p"),
  ];
  const run = (cols: SheetColumn[], stored = {}) =>
    allocate(cols, validateAllocationSettings(stored, cols), {
      order: witness(5),
      pool: witness(6),
    });

  it.each([
    [
      "not enough results",
      columns("A\nB\nC", "2\n1\n3", "1\n2\n3\n4\n5"),
      {},
      "sheet.errNotEnoughResults",
      { needed: 6, have: 5 },
    ],
    [
      "a fractional quantity",
      columns("A\nB", "1.5\n1", "x\ny"),
      {},
      "sheet.errParticipantQty",
      { participant: "A" },
    ],
    ["an empty pool", columns("A", "1", ""), {}, "sheet.errPoolEmpty", undefined],
    [
      "a blank participant when not skipped",
      columns("A\n\nB", "1\n1\n1", "x\ny\nz"),
      { skipBlankParticipants: false },
      "sheet.errParticipantBlank",
      { n: 2 },
    ],
    ["no participant", columns("\n\n", "", "x"), {}, "sheet.errAddParticipant", undefined],
    [
      "a blank quantity when it must be given",
      columns("A", "", "x"),
      { defaultBlankQuantityToOne: false },
      "sheet.errParticipantQty",
      { participant: "A" },
    ],
  ] as const)("refuses %s", (_name, cols, stored, key, params) => {
    const outcome = run([...cols], stored);
    expect(outcome.ok).toBe(false);
    if (!outcome.ok) {
      expect(outcome.failure.key).toBe(key);
      if (params) expect(outcome.failure.params).toEqual(params);
    }
  });
  it("names the inner quantity rule", () => {
    const outcome = run(columns("A", "1.5", "x\ny"));
    expect(!outcome.ok && outcome.failure.inner).toBe("sheet.errQtyWhole");
    const zero = run(columns("A", "0", "x"));
    expect(!zero.ok && zero.failure.inner).toBe("sheet.errQtyGt0");
    const text = run(columns("A", "lots", "x"));
    expect(!text.ok && text.failure.inner).toBe("sheet.errQtyPositive");
  });
  it("reuses the shuffled pool from its start with duplicates allowed", () => {
    const outcome = run(columns("A\nB\nC", "2\n1\n3", "1\n2\n3\n4\n5"), {
      allowDuplicateResults: true,
    });
    expect(outcome.ok).toBe(true);
    if (!outcome.ok) return;
    const { rows, record, recordInputs } = outcome.result;
    expect(rows).toHaveLength(6);
    expect(rows[5]?.result).toBe(rows[0]?.result);
    expect(verifyDraw(record!, { items: recordInputs! }).valid).toBe(true);
  });
  it("groups a name found on two lines, keeping its rows separate", () => {
    const outcome = run(columns("A\nB\nA", "2\n1\n2", "1\n2\n3\n4\n5"));
    expect(
      outcome.ok && outcome.result.grouped.map((g) => [g.participant, g.results.length]),
    ).toEqual([
      ["A", 4],
      ["B", 1],
    ]);
    expect(outcome.ok && outcome.result.rows.map((r) => `${r.participant}${r.drawNumber}`)).toEqual(
      ["A1", "A2", "B1", "A1", "A2"],
    );
    expect(outcome.ok && outcome.result.participantCount).toBe(2);
  });
  it("carries no receipt when order is kept and the pool is not shuffled", () => {
    const outcome = run(columns("A\nB", "1\n1", "x\ny"), { shufflePool: false });
    expect(outcome.ok && outcome.result.record).toBeUndefined();
    expect(outcome.ok && outcome.result.rows.map((r) => r.result)).toEqual(["x", "y"]);
  });
  it("records the participant order separately when it is shuffled too", () => {
    const outcome = run(columns("A\nB", "1\n1", "x\ny"), { preserveParticipantOrder: false });
    if (!outcome.ok) throw new Error("expected a result");
    expect(outcome.result.orderRecord).toBeDefined();
    expect(outcome.result.orderInputs).toEqual([
      '{"participant":"A","quantity":1}',
      '{"participant":"B","quantity":1}',
    ]);
    expect(
      verifyDraw(outcome.result.orderRecord!, { items: outcome.result.orderInputs! }).valid,
    ).toBe(true);
  });
  it("exports as message text and as a quoted table", () => {
    const outcome = run(columns('A "Al"\nB', "2\n1", "x\ny\nz"), { shufflePool: false });
    if (!outcome.ok) throw new Error("expected a result");
    expect(allocationMessageText(outcome.result, "Raffle Results")).toBe(
      'Raffle Results\n\nA "Al":\nx, y\n\nB:\nz',
    );
    expect(allocationTableText(outcome.result, ["Name", "Draw number", "Result"])).toBe(
      '"Name","Draw number","Result"\n"A ""Al""","1","x"\n"A ""Al""","2","y"\n"B","1","z"',
    );
  });
});
