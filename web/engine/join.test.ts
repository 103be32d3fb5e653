import { describe, expect, it } from "vitest";
import { lengthPrefixedJoin, splitLengthPrefixed } from "./join";
import { loadVectors } from "./testing/vectors";

const v = loadVectors<{
  join: { items: string[]; text: string }[];
  split: { text: string; items: string[] | null }[];
}>("join.json");

describe("length-prefixed text", () => {
  it.each(v.join)("joins $items", ({ items, text }) => {
    expect(lengthPrefixedJoin(items)).toBe(text);
  });

  it.each(v.split)("splits '$text'", ({ text, items }) => {
    expect(splitLengthPrefixed(text) ?? null).toEqual(items);
  });

  it("round-trips items holding bars, colons, emoji and lone surrogates", () => {
    const items = ["|", ":", "1:|", "🎉🎉", "\ud800", "", "a|2:b"];
    expect(splitLengthPrefixed(lengthPrefixedJoin(items))).toEqual(items);
  });

  it("rejects a huge length without reading past the text", () => {
    expect(splitLengthPrefixed("99999999999999999999:x")).toBeUndefined();
  });
});
