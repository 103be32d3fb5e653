import { describe, expect, it } from "vitest";
import {
  LabRun,
  chiSquaredPValue,
  labSpinCount,
  labStatistics,
  normalCdf,
  runFairnessLab,
  seededWitnesses,
  type LabEntry,
} from "./fairnessLab";
import { runLabRequest, type LabMessage } from "./labProtocol";

const SEED = "5e".repeat(32);
const entries = (texts: string[], weights: number[] = []): LabEntry[] =>
  texts.map((text, i) => ({ id: `e${i}`, text, weight: weights[i] ?? 1, enabled: true }));

describe("lab statistics", () => {
  // Values worked out by hand (and checked in a second language) from the formulas.
  it.each([
    [4, 1, 0.04294659214578822],
    [3.841, 1, 0.04723769549177037],
    [10, 4, 0.03995474415498346],
    [30, 9, 0.00048405320343025693],
    [0.5, 2, 0.7813573412150978],
    [100, 3, 0],
    [0, 3, 1],
    [Infinity, 3, 1],
    [5, 0, 1],
    [NaN, 2, 1],
  ])("chi² %s with %s degrees of freedom has p-value %s", (chi, df, p) => {
    expect(chiSquaredPValue(chi, df)).toBeCloseTo(p, 12);
  });

  it.each([
    [0, 0.49999982553456146],
    [1.96, 0.9750021794944209],
    [-1, 0.15865522001664234],
  ])("Φ(%s) = %s", (z, phi) => {
    expect(normalCdf(z)).toBeCloseTo(phi, 12);
  });

  it("counts a weighted run's expected shares and chi-squared by hand", () => {
    const wheel = entries(["Ann", "Bo", "Cy"], [1, 2, 1]);
    const stats = labStatistics(wheel, [1100, 1900, 1000], 4000, true);
    // (100²/1000) + (100²/2000) + 0 = 15 over 2 degrees of freedom.
    expect(stats.chiSquared).toBeCloseTo(15, 12);
    expect(stats.degreesOfFreedom).toBe(2);
    expect(stats.pValue).toBeCloseTo(0.0006738883160850584, 12);
    expect(stats.pass).toBe(false);
    expect(stats.bins.map((b) => [b.text, b.weight, b.observed, b.expected])).toEqual([
      ["Bo", 2000, 1900, 2000],
      ["Ann", 1000, 1100, 1000],
      ["Cy", 1000, 1000, 1000],
    ]);
  });

  it("ignores weights in an equal-chance run", () => {
    const stats = labStatistics(entries(["A", "B"], [5, 1]), [5100, 4900], 10000, false);
    expect(stats.bins.map((b) => b.expected)).toEqual([5000, 5000]);
    expect(stats.chiSquared).toBeCloseTo(4, 12);
    expect(stats.pass).toBe(true);
  });
});

describe("lab runs", () => {
  it.each([
    [undefined, 10000],
    [50, 100],
    [60000, 50000],
    [1234.9, 1234],
    [NaN, 10000],
  ])("a request of %s spins runs %s", (asked, runs) => {
    expect(labSpinCount(asked)).toBe(runs);
  });

  it("refuses a wheel with fewer than two eligible entries", () => {
    const run = runFairnessLab(
      [...entries(["Only"]), { id: "x", text: "  " }, { id: "y", text: "Off", enabled: false }],
      { spins: 1000 },
    );
    expect(run).toMatchObject({ spins: 0, pass: false, pValue: 1, bins: [] });
  });

  it("runs two equal entries over 10,000 spins with 1 degree of freedom", () => {
    const run = runFairnessLab(entries(["A", "B"]), {}, seededWitnesses(SEED));
    expect(run.spins).toBe(10000);
    expect(run.degreesOfFreedom).toBe(1);
    expect(run.bins.map((b) => b.expected)).toEqual([5000, 5000]);
    expect(run.bins[0]!.observed + run.bins[1]!.observed).toBe(10000);
  });

  it("draws only eligible entries and follows the weights", () => {
    const wheel: LabEntry[] = [
      ...entries(["Heavy", "Light"], [9, 1]),
      { id: "off", text: "Off", enabled: false },
      { id: "blank", text: "\u3000" },
    ];
    const run = runFairnessLab(wheel, { spins: 20000, weighted: true }, seededWitnesses(SEED));
    expect(run.bins.map((b) => b.id)).toEqual(["e0", "e1"]);
    expect(run.bins[0]!.observed / 20000).toBeGreaterThan(0.88);
    expect(run.bins[0]!.observed / 20000).toBeLessThan(0.92);
  });

  it("gives the same result for the same seed however the run is chunked", async () => {
    const wheel = entries(["A", "B", "C", "D", "E"], [1, 2, 3, 0.5, 7]);
    const whole = runFairnessLab(wheel, { spins: 7000, weighted: true }, seededWitnesses(SEED));
    const stepped = new LabRun(wheel, { spins: 7000, weighted: true }, seededWitnesses(SEED));
    while (!stepped.finished) stepped.step(333);
    expect({ ...stepped.result(0), elapsedMs: 0 }).toEqual({ ...whole, elapsedMs: 0 });

    const messages: LabMessage[] = [];
    await runLabRequest(
      { entries: wheel, spins: 7000, weighted: true, seed: SEED },
      (m) => messages.push(m),
      () => Promise.resolve(true),
    );
    const last = messages.at(-1)!;
    expect(last.type).toBe("result");
    if (last.type === "result")
      expect({ ...last.run, elapsedMs: 0 }).toEqual({ ...whole, elapsedMs: 0 });
    expect(
      messages.filter((m) => m.type === "progress").map((m) => m.type === "progress" && m.done),
    ).toEqual([2500, 5000, 7000]);
    // A different seed gives a different run.
    const other = runFairnessLab(
      wheel,
      { spins: 7000, weighted: true },
      seededWitnesses("01".repeat(32)),
    );
    expect(other.bins).not.toEqual(whole.bins);
  });

  it("reports a failing draw as an error and no result", async () => {
    const messages: LabMessage[] = [];
    await runLabRequest(
      { entries: entries(["A", "B"]), spins: 1000, weighted: false, seed: "zz" },
      (m) => messages.push(m),
    );
    expect(messages).toEqual([{ type: "error", message: "A lab seed must be 64 hex digits." }]);
  });
});
