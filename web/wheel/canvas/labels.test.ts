import { describe, expect, test } from "vitest";
import { baseLabelSize, fitLabel, labelsShown, type Measure } from "./labels";

/** Every character is half the font size wide. */
const mono: Measure = (text, size) => Array.from(text).length * size * 0.5;

describe("fitLabel", () => {
  test("a short text keeps the base size on one line", () => {
    expect(fitLabel("Ann", 15, { width: 100, height: 40 }, true, mono)).toMatchObject({
      lines: ["Ann"],
      size: 15,
    });
  });

  test("wraps between words before shrinking", () => {
    // 20 px wide per 2.5 characters at size 16: "Alpha Beta" needs two lines
    const fit = fitLabel("Alpha Beta", 16, { width: 50, height: 40 }, true, mono);
    expect(fit.lines).toEqual(["Alpha", "Beta"]);
    expect(fit.size).toBe(16);
  });

  test("shrinks to one line when two lines do not fit the height", () => {
    const fit = fitLabel("Alpha Beta", 16, { width: 45, height: 20 }, true, mono);
    expect(fit).toMatchObject({ lines: ["Alpha Beta"], size: 9 });
  });

  test("breaks an over-long word between characters and shortens the overflow with ...", () => {
    const fit = fitLabel("Supercalifragilistic", 16, { width: 30, height: 13 }, true, mono);
    expect(fit.size).toBe(7);
    expect(fit.lines).toHaveLength(1);
    expect(fit.lines[0]?.endsWith("...")).toBe(true);
    expect(mono(fit.lines[0] ?? "", 7)).toBeLessThanOrEqual(30);
  });

  test("without wrapping one line, shortened when needed", () => {
    const fit = fitLabel("A rather long label here", 16, { width: 60, height: 40 }, false, mono);
    expect(fit.lines).toHaveLength(1);
    expect(fit.lines[0]?.endsWith("...")).toBe(true);
    expect(fitLabel("   ", 12, { width: 100, height: 40 }, false, mono).lines).toEqual([
      "Untitled",
    ]);
  });
});

describe("label rules", () => {
  test.each([
    ["auto", 80, true],
    ["auto", 81, false],
    ["all", 81, true],
    ["none", 3, false],
  ] as const)("mode %s with %i slices shows labels: %s", (mode, n, shown) => {
    expect(labelsShown(mode, n)).toBe(shown);
  });

  test("base size follows the view size, one smaller above 12 slices", () => {
    expect(baseLabelSize(560, 12)).toBe(15);
    expect(baseLabelSize(560, 13)).toBe(14);
    expect(baseLabelSize(2000, 5)).toBe(18);
    expect(baseLabelSize(0, 5)).toBe(9);
  });
});
