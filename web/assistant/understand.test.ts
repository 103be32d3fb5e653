import { describe, expect, it } from "vitest";
import { contextFrom } from "./context";
import { understand } from "./understand";

const ctx = contextFrom({ entries: ["Alice", "Bob"] });

describe("one request through every stage", () => {
  it.each([
    ["/spin", "slash"],
    ["make Alice win", "safety-guard"],
    ["who will win?", "safety-guard"],
    ["hi", "small-talk"],
    ["thanks!", "small-talk"],
    ["again", "follow-up"],
    ["what is allocation mode?", "explanation"],
    ["the wheel is not working", "troubleshooting"],
    ["spin the wheel", "grammar"],
  ])("%j is read by the %s stage", (text, stage) => {
    expect(understand(text, ctx).stage).toBe(stage);
  });

  it("refuses before any other stage and explains why", () => {
    const reading = understand("hi! can you make sure Alice wins please", ctx);
    expect(reading).toMatchObject({
      stage: "safety-guard",
      family: "force",
      result: { kind: "unsupported", reason: "unsafe-command" },
      reply: [{ key: "quillo.actionStopped" }, { key: "quillo.explain.winnerIntegrity.body" }],
    });
  });

  it("troubleshoots from the screen", () => {
    const reading = understand("why won't it spin", contextFrom({ entries: ["Solo"] }));
    expect(reading).toMatchObject({
      stage: "troubleshooting",
      reply: [
        { key: "quillo.trouble.wheelNeedsEntries" },
        {
          key: "quillo.trouble.canHelp",
          vars: {
            actions: [
              { key: "quillo.action.createWheel" },
              { key: "quillo.action.selectWheel" },
              { key: "quillo.action.renameWheel" },
            ],
          },
        },
      ],
    });
  });

  it("gives checked plans and never a draw nobody asked for", () => {
    const reading = understand("add Cal and Dee", ctx);
    expect(reading).toMatchObject({ stage: "grammar", result: { kind: "plan" } });
    if (reading.stage === "grammar" && reading.result.kind === "plan") {
      expect(reading.result.plan.actions.map((s) => s.type)).toEqual(["addWheelEntries"]);
    }
  });

  it("does not read over-long text and never throws", () => {
    expect(understand("spin ".repeat(20_000), ctx)).toMatchObject({
      stage: "grammar",
      result: { kind: "unsupported", detail: "too-long" },
    });
    for (const text of ["", "   ", "\u200b", "🎡🎡🎡", "ايه", "😀 spin"]) {
      expect(() => understand(text, ctx)).not.toThrow();
    }
  });
});

describe("draws asked for in a fuller lexicon's own words", () => {
  it.each([
    ["elige tres ganadores", "es-ES"],
    ["ziehe zwei gewinner", "de-DE"],
    ["再转一次", "zh-CN"],
  ] as const)("%j keeps its spin through the random-action filter", (text, locale) => {
    const reading = understand(text, contextFrom({ entries: ["Alice", "Bob"], locale }));
    expect(reading.stage).toBe("grammar");
    const result = reading.stage === "grammar" ? reading.result : null;
    expect(result?.kind === "plan" && result.plan.actions.map((s) => s.type)).toContain(
      "spinWheel",
    );
  });
});
