import { describe, expect, it } from "vitest";
import type { QuilloLocale } from "../locales";
import { lexiconRewrite, lexiconWarmUp } from "./lexicons";

// Each language's patterns are read in chunks; these cases cross the chunks and the path taken
// when the first pattern that matches leaves an empty payload.
const CASES: [QuilloLocale, string, string | null][] = [
  // "を" is a particle, not a name: the next pattern that matches reads the request.
  ["es-ES", "añade を a la ruleta", "add を a la ruleta"],
  ["es-ES", "AÑADE Ana y Luis", "add Ana y Luis"],
  ["es-ES", "añadir entradas Ana y Luis.", "add Ana y Luis"],
  ["ja-JP", "アンとボブを追加して", "add アン, ボブ"],
  ["fr-FR", "ajoute Léa et Hugo", "add Léa et Hugo"],
  ["es-ES", "xx añade Ana", null],
  ["en-GB", "añade Ana", null],
];

describe("lexiconRewrite", () => {
  it.each(CASES)("%s %s", (locale, text, english) => {
    expect(lexiconRewrite(text, locale)).toBe(english);
  });

  it("reads the same after the warm-up compiled every chunk", () => {
    for (const step of lexiconWarmUp("es-ES")) step();
    expect(lexiconWarmUp("es-ES").length).toBeGreaterThan(1);
    expect(lexiconWarmUp("en-GB")).toEqual([]);
    for (const [locale, text, english] of CASES) {
      expect(lexiconRewrite(text, locale)).toBe(english);
    }
  });
});
