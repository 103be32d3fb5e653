import { describe, expect, it } from "vitest";
import { checkDictionary, reportFails } from "./check";

const base = {
  "a.plain": "Hello {name}",
  "a.none": "Close",
  "n.count.one": "{count} entry",
  "n.count.other": "{count} entries",
};

describe("dictionary check", () => {
  it("lists keys and the language's own plural categories that are missing", () => {
    const report = checkDictionary("pl-PL", base, { "a.plain": "Cześć {name}", "n.count.one": "1 wpis" });
    expect(report.missing).toEqual(["a.none", "n.count.few", "n.count.many", "n.count.other"]);
    expect(report.mismatched).toEqual([]);
  });

  it("needs only the categories a language has", () => {
    const own = { "a.plain": "{name}さん", "a.none": "閉じる", "n.count.other": "{count} 件" };
    expect(checkDictionary("ja-JP", base, own).missing).toEqual([]);
  });

  it("flags placeholders that differ, and unknown keys", () => {
    const own = {
      "a.plain": "Hallo {nom}",
      "a.none": "Schließen {x}",
      "n.count.one": "ein Eintrag",
      "n.count.other": "{count} Einträge {extra}",
      "z.stray": "?",
    };
    const report = checkDictionary("de-DE", base, own);
    expect(report.mismatched.map((m) => m.key)).toEqual(["a.plain", "a.none", "n.count.other"]);
    expect(report.unknown).toEqual(["z.stray"]);
  });

  it.each([
    ["complete", {}, false],
    ["a missing text", { missing: ["a.none"] }, true],
    ["a mismatched placeholder", { mismatched: [{ key: "a.plain", expected: ["name"], found: [] }] }, true],
    ["only a stray key", { unknown: ["z.stray"] }, false],
  ])("%s → fails: %s", (_label, part, fails) => {
    expect(reportFails({ id: "fr-FR", missing: [], mismatched: [], unknown: [], ...part })).toBe(fails);
  });
});
