import { describe, expect, it } from "vitest";
import { oddsBar } from "./oddsBar";
import { oddsFor, recordedResultOdds, type OddsWheel } from "./oddsFor";
import { oddsSummaryText } from "./oddsText";

const PALETTE = ["#19D5FF", "#246BFE", "#7C3AED", "#EC4899", "#FF4FA3", "#A78BFA"];

function wheel(
  weights: Array<number | undefined>,
  options: { weighted?: boolean; enabled?: boolean[]; palette?: string[]; colors?: string[] } = {},
): OddsWheel {
  return {
    entries: weights.map((weight, i) => ({
      id: `e${i}`,
      weight,
      enabled: options.enabled?.[i],
      color: options.colors?.[i],
    })),
    settings: {
      weightedEntries: options.weighted ?? true,
      colorPalette: options.palette ?? PALETTE,
    },
  };
}

describe("oddsFor and its summary line", () => {
  it.each([
    {
      name: "one enabled entry",
      w: wheel([1, 1], { enabled: [true, false] }),
      line: "Add two entries to see the odds",
    },
    {
      name: "eight equal entries",
      w: wheel(Array(8).fill(1)),
      line: "Equal · 1 in 8 each (12.5%)",
    },
    { name: "weights 1, 1, 2", w: wheel([1, 1, 2]), line: "Weighted · 25% to 50%" },
    {
      name: "weights 1, 1, 2 unweighted",
      w: wheel([1, 1, 2], { weighted: false }),
      line: "Equal · 1 in 3 each (33.33%)",
    },
    {
      name: "0.0001 and 1 count as 1 and 1000",
      w: wheel([0.0001, 1]),
      line: "Weighted · 0.1% to 99.9%",
    },
    {
      name: "missing weight counts as 1",
      w: wheel([undefined, 1]),
      line: "Equal · 1 in 2 each (50%)",
    },
  ])("$name: $line", ({ w, line }) => {
    expect(oddsSummaryText(oddsFor(w), "en-GB")).toBe(line);
  });

  it("gives each counted entry its slice colour, share and order", () => {
    const summary = oddsFor(
      wheel([1, 3, 1, 1], {
        enabled: [true, true, false, true],
        colors: [undefined!, "#000000"],
        palette: ["#111111", "#222222"],
      }),
    );
    expect(summary.slices).toEqual([
      { id: "e0", color: "#111111", share: 0.2 },
      { id: "e1", color: "#000000", share: 0.6 },
      { id: "e3", color: "#111111", share: 0.2 },
    ]);
    expect(oddsFor(wheel([1, 2], { palette: [] })).slices.map((s) => s.color)).toEqual([
      "#6366F1",
      "#6366F1",
    ]);
  });

  it("sums a weighted wheel of 150,000 entries without running out of stack", () => {
    const weights = Array.from({ length: 150_000 }, (_, i) => (i === 0 ? 3 : 1));
    const summary = oddsFor(wheel(weights));
    expect(summary.kind).toBe("weighted");
    if (summary.kind !== "weighted") return;
    expect(summary.max).toBeCloseTo(3 / 150_002, 12);
    expect(summary.min).toBeCloseTo(1 / 150_002, 12);
  });

  it("formats percentages in the user's language", () => {
    expect(oddsSummaryText(oddsFor(wheel([1, 1, 1], { weighted: false })), "de-DE")).toContain(
      "33,33",
    );
  });
});

describe("odds bar", () => {
  it("draws one segment per slice up to 240 and a palette gradient above", () => {
    expect(oddsBar(oddsFor(wheel(Array(240).fill(1))), PALETTE).kind).toBe("segments");
    expect(oddsBar(oddsFor(wheel(Array(241).fill(1))), PALETTE)).toEqual({
      kind: "gradient",
      css: `linear-gradient(90deg, ${PALETTE.join(", ")})`,
    });
    expect(oddsBar(oddsFor(wheel(Array(241).fill(1))), ["#ABCDEF"])).toEqual({
      kind: "gradient",
      css: "linear-gradient(90deg, #ABCDEF, #6366F1)",
    });
  });
});

describe("odds of a recorded result", () => {
  const entries = [
    { id: "a", text: "Ann", weight: 1 },
    { id: "b", text: "Bo", weight: 3 },
    { id: "c", text: "Cy", weight: 1, enabled: false },
  ];
  it.each([
    { inputs: undefined, winner: { winnerText: "Ann" }, odds: { kind: "unknown" } },
    {
      inputs: { entries, weighted: true, winnerCount: 2 },
      winner: { winnerText: "Ann" },
      odds: { kind: "unknown" },
    },
    {
      inputs: { entries, weighted: false, winnerCount: 1 },
      winner: { winnerText: "Ann" },
      odds: { kind: "equal", count: 2 },
    },
    {
      inputs: { entries, weighted: true, winnerCount: 1 },
      winner: { winnerEntryId: "b", winnerText: "x" },
      odds: { kind: "weighted", count: 2, share: 0.75 },
    },
    {
      inputs: { entries, weighted: true, winnerCount: 1 },
      winner: { winnerText: "Ann" },
      odds: { kind: "weighted", count: 2, share: 0.25 },
    },
    {
      inputs: { entries, weighted: true, winnerCount: 1 },
      winner: { winnerText: "Zed" },
      odds: { kind: "unknown" },
    },
    {
      inputs: { entries: [{ ...entries[0]!, enabled: false }], weighted: true, winnerCount: 1 },
      winner: { winnerText: "Ann" },
      odds: { kind: "unknown" },
    },
  ])("%#", ({ inputs, winner, odds }) => {
    expect(recordedResultOdds(inputs, winner)).toEqual(odds);
  });
});
