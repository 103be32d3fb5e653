import { describe, expect, test } from "vitest";
import { newEntry, type WheelEntry } from "../documents";
import { sameSliceImage } from "./renderer";
import { wheelSlices } from "./slices";

const base = ["Ann", "Bo", "Cy"].map((t, i) => newEntry(t, i, { id: t }));
const slicesOf = (entries: WheelEntry[], weighted = false) =>
  wheelSlices(entries, ["#A", "#B"], weighted);
const edit = (i: number, patch: Partial<WheelEntry>) =>
  base.map((e, j) => (j === i ? { ...e, ...patch } : e));

describe("sameSliceImage", () => {
  test.each<[string, WheelEntry[], boolean]>([
    ["rebuilt from equal entries", base.map((e) => ({ ...e })), true],
    ["an unrelated field changed", edit(1, { updatedAt: "2030-01-01T00:00:00.000Z" }), true],
    ["a text changed", edit(1, { text: "Bea" }), false],
    ["a colour changed", edit(0, { color: "#123456" }), false],
    ["a label size changed", edit(2, { visual: { wheelFontSize: 20 } }), false],
    ["an entry switched off", edit(2, { enabled: false }), false],
    ["two entries swapped", [base[1], base[0], base[2]] as WheelEntry[], false],
  ])("%s: %s", (_, entries, same) => {
    expect(sameSliceImage(slicesOf(base), slicesOf(entries))).toBe(same);
  });

  test("a weight change redraws only when the wheel is weighted", () => {
    const heavier = edit(0, { weight: 5 });
    expect(sameSliceImage(slicesOf(base), slicesOf(heavier))).toBe(true);
    expect(sameSliceImage(slicesOf(base, true), slicesOf(heavier, true))).toBe(false);
  });
});
