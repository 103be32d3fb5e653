import { describe, expect, test } from "vitest";
import { newEntry } from "../documents";
import { POINTER_ANGLE, TAU, rotationForCentre } from "./physics";
import { drawnWedges, sliceCentre, sliceIndexAtPointer, wheelSlices } from "./slices";

const entries = [
  newEntry("Ann", 0, { id: "a", weight: 1 }),
  newEntry("", 1, { id: "blank" }),
  newEntry("Bo", 2, { id: "b", weight: 2, color: "#111111" }),
  newEntry("Cy", 3, { id: "c", weight: 0.0001, enabled: false }),
  newEntry("Di", 4, { id: "d", weight: 1 }),
];

describe("wheelSlices", () => {
  test("eligible entries only, sized by scaled weight, last slice ends at 2π", () => {
    const slices = wheelSlices(entries, ["#A", "#B"], true);
    expect(slices.map((s) => [s.entry.id, s.entryIndex, s.weight, s.color])).toEqual([
      ["a", 0, 1000, "#A"],
      ["b", 2, 2000, "#111111"],
      ["d", 4, 1000, "#A"],
    ]);
    expect(slices[0]?.endAngle).toBeCloseTo(TAU / 4, 12);
    expect(slices[1]?.startAngle).toBe(slices[0]?.endAngle);
    expect(slices[2]?.endAngle).toBe(TAU);
  });

  test("unweighted wheels get equal sweeps; an empty palette uses the fallback colour", () => {
    const slices = wheelSlices(entries, [], false);
    expect(slices.map((s) => s.endAngle - s.startAngle)).toEqual(
      slices.map(() => expect.closeTo(TAU / 3, 12)),
    );
    expect(slices[0]?.color).toBe("#6366F1");
  });

  test("the slice under the pointer at a slice's centre rotation is that slice", () => {
    const many = Array.from({ length: 997 }, (_, i) =>
      newEntry(`n${i}`, i, { weight: 1 + (i % 7) }),
    );
    const slices = wheelSlices(many, ["#A"], true);
    slices.forEach((slice, i) => {
      const r = rotationForCentre(sliceCentre(slice)) + 17 * TAU;
      expect(sliceIndexAtPointer(slices, r)).toBe(i);
    });
    expect(sliceIndexAtPointer(slices, POINTER_ANGLE)).toBe(0);
  });
});

describe("drawnWedges", () => {
  const many = (n: number, weightOf: (i: number) => number = () => 1) =>
    wheelSlices(
      Array.from({ length: n }, (_, i) => newEntry(`E${i}`, i, { weight: weightOf(i) })),
      ["#A", "#B", "#C"],
      true,
    );

  test("up to the limit every slice is its own wedge", () => {
    const slices = many(300);
    expect(drawnWedges(slices, 300)).toBe(slices);
  });

  test.each([
    ["100,000 equal slices", many(100_000)],
    ["one heavy slice among many light ones", many(50_000, (i) => (i === 7 ? 999 : 1))],
  ])("%s: bounded, gap-free, covering the circle", (_, slices) => {
    const wedges = drawnWedges(slices, 2048);
    expect(wedges.length).toBeLessThanOrEqual(2048);
    expect(wedges.length).toBeGreaterThan(1000);
    expect(wedges[0]?.startAngle).toBe(0);
    expect(wedges.at(-1)?.endAngle).toBe(TAU);
    for (let i = 1; i < wedges.length; i++) {
      expect(wedges[i]?.startAngle).toBe(wedges[i - 1]?.endAngle);
    }
    // Wedges take slice colours, so the palette still shows across the wheel.
    expect(new Set(wedges.map((w) => w.color))).toEqual(new Set(["#A", "#B", "#C"]));
  });
});
