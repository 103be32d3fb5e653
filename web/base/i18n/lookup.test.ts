import { describe, expect, it } from "vitest";
import { baseDictionary, lookupPlural, lookupText } from "./lookup";

describe("text lookup", () => {
  const fr = { "lang.current": "Langue : {name}", "x.only.fr": "seulement {a} et {a}" };

  it.each([
    ["current dictionary first", fr, "lang.current", { name: "Français" }, "Langue : Français"],
    ["falls back to the base", fr, "common.close", undefined, "Close"],
    ["unknown key shows itself", fr, "no.such.key", undefined, "no.such.key"],
    ["every occurrence replaced", fr, "x.only.fr", { a: 1 }, "seulement 1 et 1"],
  ])("%s", (_name, dict, key, params, expected) => {
    expect(lookupText(dict, key, params)).toBe(expected);
  });
});

describe("plural lookup", () => {
  // Language dictionaries are layered over the base, as the loader builds them.
  const pl = {
    ...baseDictionary,
    "studio.entriesCount.one": "{count} wpis",
    "studio.entriesCount.few": "{count} wpisy",
    "studio.entriesCount.many": "{count} wpisów",
  };

  it.each([
    ["en-GB", baseDictionary, 1, "1 entry"],
    ["en-GB", baseDictionary, 0, "0 entries"],
    ["en-GB", baseDictionary, 2, "2 entries"],
    ["pl-PL", pl, 1, "1 wpis"],
    ["pl-PL", pl, 3, "3 wpisy"],
    ["pl-PL", pl, 5, "5 wpisów"],
    // Polish "other" (fractions) is not translated here: the layered base `.other` shows.
    ["pl-PL", pl, 1.5, "1.5 entries"],
  ])("%s count %s", (tag, dict, count, expected) => {
    expect(lookupPlural(dict, tag, "studio.entriesCount", count)).toBe(expected);
  });
});
