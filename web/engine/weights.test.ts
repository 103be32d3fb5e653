import { describe, expect, it } from "vitest";
import { numberText } from "./numberText";
import { isBlank, normalizeSampleSize, normalizeTeamCount, normalizeWinnerCount } from "./params";
import { loadVectors, num } from "./testing/vectors";
import { entryWeight, scaledWeight } from "./weights";

type N = number | string;
const w = loadVectors<{
  scaledWeight: { weight?: N | null; weighted: boolean; scaled: number }[];
  entryWeight: { weight: unknown; result: number }[];
  winnerCount: { value?: N | null; result: N }[];
  teamCount: { value?: N; names: number; result: number }[];
  sampleSize: { value?: N; result: N }[];
  blank: { text: string; blank: boolean }[];
}>("weights.json");
const numbers = loadVectors<{ numberText: { value: N; bits: string; text: string }[] }>(
  "numbers.json",
);

const opt = (value: N | null | undefined) =>
  value === undefined || value === null ? value : num(value);

describe("numbers, weights and parameters", () => {
  it.each(numbers.numberText)("writes $bits as $text", ({ bits, text }) => {
    const view = new DataView(new ArrayBuffer(8));
    view.setBigUint64(0, BigInt(`0x${bits}`));
    expect(numberText(view.getFloat64(0))).toBe(text);
  });

  it.each(w.scaledWeight)("scales weight $weight (weighted $weighted)", (c) => {
    expect(scaledWeight(opt(c.weight), c.weighted)).toBe(c.scaled);
  });

  it.each(w.entryWeight)("keeps stored weight $weight as $result", ({ weight, result }) => {
    const value =
      weight === "absent"
        ? undefined
        : typeof weight === "string" && weight !== "2"
          ? num(weight)
          : weight;
    expect(entryWeight(value)).toBe(result);
  });

  it.each(w.winnerCount)("winner count $value", ({ value, result }) => {
    expect(normalizeWinnerCount(opt(value))).toBe(num(result));
  });

  it.each(w.teamCount)("team count $value for $names names", ({ value, names, result }) => {
    expect(normalizeTeamCount(opt(value), names)).toBe(result);
  });

  it.each(w.sampleSize)("sample size $value", ({ value, result }) => {
    expect(normalizeSampleSize(opt(value))).toBe(num(result));
  });

  it.each(w.blank)("blank: $text", ({ text, blank }) => {
    expect(isBlank(text)).toBe(blank);
  });

  it("agrees with trim on every code unit", () => {
    const disagree: number[] = [];
    for (let u = 0; u < 0x10000; u++) {
      const t = String.fromCharCode(u);
      if (isBlank(t) !== (t.trim() === "")) disagree.push(u);
    }
    expect(disagree).toEqual([]);
  });
});
