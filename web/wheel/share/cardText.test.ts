import { describe, expect, it } from "vitest";
import {
  breakLines,
  cardFileName,
  championItems,
  fitNames,
  graphemes,
  joinNames,
  joinTitles,
  resultItems,
  textDirection,
} from "./cardText";

// Every character is `size / 2` wide: simple enough to work the cases out by hand.
const measure = (text: string, size: number) => graphemes(text).length * (size / 2);
const items = (...names: string[]) => names.map((name) => ({ name, title: "Class" }));

describe("card words", () => {
  it.each([
    [["Ann"], "Ann"],
    [["Ann", "Bo"], "Ann & Bo"],
    [["Ann", "Bo", "Cy"], "Ann / Bo / Cy"],
  ])("joins %j as %s", (names, joined) => {
    expect(joinNames(items(...names))).toBe(joined);
  });

  it("makes one champion item whatever the number of results", () => {
    const results = [
      { winnerText: "Ann", wheelTitle: "Round 1" },
      { winnerText: "Bo", wheelTitle: "Round 2" },
    ];
    expect(championItems("Cy", results)).toEqual([
      { name: "Cy", title: "Round 1", champion: true },
    ]);
    expect(championItems("Cy", [])).toEqual([{ name: "Cy", title: "Turnaki", champion: true }]);
    expect(resultItems(results).map((i) => i.name)).toEqual(["Ann", "Bo"]);
  });

  it("joins distinct non-empty wheel titles", () => {
    const mixed = [
      { name: "a", title: "Maths" },
      { name: "b", title: " " },
      { name: "c", title: "Maths" },
      { name: "d", title: "Art" },
    ];
    expect(joinTitles(mixed)).toBe("Maths + Art");
  });

  it.each([
    ["Ann Lee", "square", "turnaki-ann-lee-square.png"],
    ["  Zoë & Ana!! ", "story", "turnaki-zo-ana-story.png"],
    ["🎉🎉", "landscape", "turnaki-winner-landscape.png"],
    ["נועה", "square", "turnaki-winner-square.png"],
    ["a".repeat(50), "square", `turnaki-${"a".repeat(36)}-square.png`],
    ["--x--", "square", "turnaki-x-square.png"],
  ] as const)("names the file for %j", (name, format, file) => {
    expect(cardFileName(items(name), format)).toBe(file);
  });

  it.each([
    ["Ann", "ltr"],
    ["נועה כהן", "rtl"],
    ["«محمد»", "rtl"],
    ["123 Ann", "ltr"],
    ["🎉 שרה", "rtl"],
  ] as const)("reads the direction of %s as %s", (text, dir) => {
    expect(textDirection(text)).toBe(dir);
  });
});

describe("fitting text", () => {
  it("shrinks in steps of 4 until the text fits, never below 42 by a step", () => {
    // 10 characters at size s are 5s wide: fits a limit of 300 at 60.
    expect(fitNames("abcdefghij", 100, 300, 2, measure)).toEqual({
      size: 60,
      lines: ["abcdefghij"],
    });
    // 40 characters never fit in 300: the size stops at the first step not above 42.
    const long = fitNames("word ".repeat(8).trim(), 100, 300, 2, measure);
    expect(long.size).toBe(40);
  });

  it.each([
    // size 20 → 10 px a character, limit 100 → 10 characters a line
    ["Ann & Bo", 2, ["Ann & Bo"]],
    ["Annabelle Smith", 2, ["Annabelle", "Smith"]],
    ["alpha beta gamma delta epsilon", 2, ["alpha beta", "gamma d..."]],
    ["alpha beta gamma delta epsilon", 3, ["alpha beta", "gamma", "delta e..."]],
    ["abcdefghijklmnopqrstuvwxyz", 2, ["abcdefghij", "klmnopq..."]],
    ["🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉🎉", 1, ["🎉🎉🎉🎉🎉🎉🎉..."]],
    ["👩‍👩‍👧 family", 1, ["👩‍👩‍👧 family"]],
    ["אבגדה וזחטי כלמנס", 1, ["אבגדה ו..."]],
  ])("breaks %j into at most %i lines", (text, maxLines, lines) => {
    expect(breakLines(text, 20, 100, maxLines, measure)).toEqual(lines);
  });

  it("keeps at least four characters before the dots, even when they overflow", () => {
    expect(breakLines("abcdefgh ijk", 20, 30, 1, measure)).toEqual(["abcd..."]);
  });
});
