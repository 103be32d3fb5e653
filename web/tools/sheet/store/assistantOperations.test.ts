import { describe, expect, it } from "vitest";
import { sheetAssistant } from "./assistantOperations";
import { activeSheetOf, createSheetStore } from "./sheetStore";

function setup(columns: [string, string][]) {
  const store = createSheetStore({ stored: null, save: () => {} });
  const ops = sheetAssistant(store);
  while (activeSheetOf(store.getState()).columns.length < columns.length)
    store.getState().addColumn();
  while (activeSheetOf(store.getState()).columns.length > columns.length) {
    store.getState().removeColumn(activeSheetOf(store.getState()).columns.at(-1)!.id);
  }
  columns.forEach(([heading, text], i) => {
    const id = activeSheetOf(store.getState()).columns[i]!.id;
    store.getState().setHeading(id, heading);
    store.getState().setColumnText(id, text);
  });
  return { store, ops };
}

describe("assistant operations on the active sheet", () => {
  it.each([
    ["column 2", "Prize"],
    ["Column-1", "Name"],
    ["  name ", "Name"],
    ["column 9", undefined],
    ["nobody", undefined],
  ])("resolves %j", (reference, heading) => {
    const { store, ops } = setup([
      ["Name", "Amy"],
      ["Prize", "Cake"],
    ]);
    const id = ops.resolveActiveColumnId(reference);
    expect(activeSheetOf(store.getState()).columns.find((c) => c.id === id)?.heading).toBe(heading);
  });

  it("refuses an ambiguous heading", () => {
    const { ops } = setup([
      ["Name", "a"],
      ["name", "b"],
    ]);
    expect(ops.resolveActiveColumnId("name")).toBeUndefined();
  });

  it("refuses to remove the last column and to rename to nothing", () => {
    const { ops } = setup([["Only", "a"]]);
    expect(ops.removeActiveColumn("column 1")).toBe(false);
    expect(ops.renameActiveColumn("column 1", " \u0007 ")).toBe(false);
  });

  it("appends cleaned values, at most 250, and reads them back through a filter", () => {
    const { ops } = setup([
      ["Name", "Amy\nBen"],
      ["Team", "Red\nBlue"],
    ]);
    expect(ops.setActiveColumnValues("Name", ["  Cal\tC ", "", "\u0000"], "append")).toBe(true);
    expect(ops.readActiveColumnValues("Name")).toEqual(["Amy", "Ben", "Cal C"]);
    expect(ops.readActiveColumnValues("Name", { column: "Team", value: "blue" })).toEqual(["Ben"]);
    expect(ops.setActiveColumnValues("Name", ["", " "], "replace")).toBe(false);
    ops.setActiveColumnValues(
      "Name",
      Array.from({ length: 300 }, (_, i) => `p${i}`),
      "replace",
    );
    expect(ops.readActiveColumnValues("Name")).toHaveLength(250);
  });

  it("draws rows with the standard draw and names why it cannot", () => {
    const { store, ops } = setup([
      ["Name", "Amy\nBen"],
      ["Prize", "1\n2"],
    ]);
    expect(ops.drawActiveRows()).toMatchObject({
      ok: true,
      rowCount: 2,
      headings: ["Name", "Prize"],
    });
    ops.setActiveMode("allocation");
    expect(ops.drawActiveRows()).toEqual({ ok: false, code: "sheet-allocation-mode" });
    ops.setActiveMode("standard");
    store.getState().setRowCount(0);
    expect(ops.drawActiveRows()).toEqual({ ok: false, code: "no-row-target" });
    expect(ops.setActiveMode("sideways")).toBe(false);
  });

  it("sets a participant's count and allocates", () => {
    const { ops } = setup([
      ["Name", "Amy\nBen"],
      ["Qty", ""],
      ["Pool", "a\nb\nc"],
    ]);
    expect(ops.setActiveAllocationCount("ben", 2)).toBe(true);
    expect(ops.readActiveColumnValues("Qty")).toEqual(["2"]);
    expect(ops.setActiveAllocationCount("Nobody", 1)).toBe(false);
    expect(ops.setActiveAllocationCount("Amy", 501)).toBe(false);
    expect(ops.generateActiveAllocation()).toEqual({ ok: false, code: "sheet-standard-mode" });
    ops.setActiveMode("allocation");
    const done = ops.generateActiveAllocation();
    expect(done.ok && done.rowCount).toBe(3);
    ops.setActiveAllocationCount("Amy", 5);
    expect(ops.generateActiveAllocation()).toMatchObject({
      ok: false,
      code: "allocation-invalid",
      detail: "sheet.errNotEnoughResults",
    });
  });
});
