import { describe, expect, it } from "vitest";
import { loadDictionary } from "./dictionaries";
import { lookupPlural, lookupText } from "./lookup";

describe("language dictionaries", () => {
  // Each language's own CLDR categories, from the shipped dictionaries.
  it.each([
    ["pl-PL", 1, "1 wpis"],
    ["pl-PL", 22, "22 wpisy"],
    ["pl-PL", 25, "25 wpisów"],
    ["ru-RU", 21, "21 вариант"],
    ["ru-RU", 3, "3 варианта"],
    ["ru-RU", 11, "11 вариантов"],
    ["cs-CZ", 4, "4 položky"],
    ["cs-CZ", 5, "5 položek"],
    ["ar-SA", 0, "لا إدخالات (0)"],
    ["ar-SA", 2, "إدخالان (2)"],
    ["ar-SA", 7, "7 إدخالات"],
    ["ar-SA", 11, "11 إدخالًا"],
    ["ar-SA", 100, "100 إدخال"],
    ["he-IL", 2, "שתי רשומות"],
    ["he-IL", 3, "3 רשומות"],
    ["ja-JP", 1, "1 件"],
    ["fr-FR", 0, "0 entrée"],
    ["fr-FR", 1_000_000, "1000000 d’entrées"],
    ["ro-RO", 19, "19 intrări"],
    ["ro-RO", 20, "20 de intrări"],
  ])("%s, %s", async (id, count, expected) => {
    const dictionary = await loadDictionary(id);
    expect(lookupPlural(dictionary, id, "studio.entriesCount", count)).toBe(expected);
  });

  it("layers a language over British English, key by key", async () => {
    const dictionary = await loadDictionary("en-US");
    expect(lookupText(dictionary, "common.close")).toBe("Close");
    expect(dictionary["entries.listHint"]).toContain("Colors");
  });

  it("refuses a language it does not have", async () => {
    await expect(loadDictionary("xx-XX")).rejects.toThrow();
  });
});
