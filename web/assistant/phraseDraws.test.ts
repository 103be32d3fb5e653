import { describe, expect, it } from "vitest";
import { contextFrom } from "./context";
import { PHRASES } from "./grammar/phrases";
import type { QuilloLocale } from "./locales";
import { asksForDraw } from "./understanding";
import { understand } from "./understand";

const LOCALES = Object.keys(PHRASES) as QuilloLocale[];

describe("each language's own draw commands count as asked-for draws", () => {
  it.each(LOCALES)("%s: the spin phrase spins the wheel", (locale) => {
    const ctx = contextFrom({ entries: ["Alice", "Bob"], locale });
    const reading = understand(PHRASES[locale].spin, ctx);
    expect(reading.stage).toBe("grammar");
    const result = (reading as { result: { kind: string; plan?: { actions: { type: string }[] } } })
      .result;
    expect(result.kind).toBe("plan");
    expect(result.plan?.actions.map((a) => a.type)).toEqual(["spinWheel"]);
  });

  it.each(LOCALES)("%s: roll, draw and split phrases ask for their draws", (locale) => {
    const table = PHRASES[locale];
    expect(asksForDraw(table.rollSlots, "rollSlots")).toBe(true);
    expect(asksForDraw(table.drawRows, "drawSpinSheetRows")).toBe(true);
    expect(asksForDraw(table.generateTeams, "generateTeams")).toBe(true);
  });
});
