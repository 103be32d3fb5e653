import { describe, expect, it } from "vitest";
import { contextFrom } from "./context";
import { PHRASES } from "./grammar/phrases";
import { LOCALE_IDS } from "./locales";
import { understand } from "./understand";
import { warmUpSteps } from "./warmUp";

describe("warm-up", () => {
  it("builds every language's tables, and a request reads the same before and after", () => {
    // Read cold first (each language's tables built on use), then warm every language.
    const read = (locale: (typeof LOCALE_IDS)[number]) =>
      understand(PHRASES[locale].spin, contextFrom({ locale, entries: ["Ann", "Bo"] }));
    const cold = LOCALE_IDS.map(read);
    for (const locale of LOCALE_IDS) for (const step of warmUpSteps(locale)) step();
    expect(LOCALE_IDS.map(read)).toEqual(cold);
    // Most languages' spin phrase is a real plan, so the sample reaches the grammar's tables.
    const plans = cold.filter((r) => r.stage === "grammar" && r.result.kind === "plan");
    expect(plans.length).toBeGreaterThan(LOCALE_IDS.length / 2);
  });
});
