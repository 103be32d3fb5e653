import { describe, expect, it } from "vitest";
import {
  analyseRequest,
  asksForDraw,
  clauseMood,
  complexity,
  detectTools,
  uncoveredObligations,
} from "./analysis";
import { explanationTopic, followUp, metaReply, troubleshootingReply } from "./answers";
import { filterRandomActions } from "./randomFilter";
import { exposedActionTypes } from "./exposure";
import { smallTalk, socialStrip } from "./smallTalk";
import { cleanRequest, fold } from "./text";
import { planStep } from "../plan/plan";

describe("text clean-up", () => {
  it("drops invisible characters and folds", () => {
    expect(cleanRequest("\u200bspin\u0007 the\u202e wheel\ufeff ")).toBe("spin the wheel");
    expect(fold("Straße Ñandú Don’t")).toBe("strasse nandu dont");
    // kana voicing marks survive: seed and sheet stay different words
    expect(fold("シード")).not.toBe(fold("シート"));
  });
});

describe("small talk", () => {
  const cases: [string, string | null][] = [
    ["hi", "greeting"],
    ["Hey Quillo!", "greeting"],
    ["hola", "greeting"],
    ["こんにちは", "greeting"],
    ["thanks!", "acknowledgement"],
    ["ok cool", "acknowledgement"],
    ["nice one", "acknowledgement"],
    ["merci", "acknowledgement"],
    ["danke", "acknowledgement"],
    ["спасибо", "acknowledgement"],
    ["شكرا", "acknowledgement"],
    ["ありがとう", "acknowledgement"],
    ["cảm ơn", "acknowledgement"],
    ["who are you?", "identity"],
    ["what are u called", "identity"],
    ["wer bist du", "identity"],
    ["what can you do", "capabilities"],
    ["que peux-tu faire", "capabilities"],
    ["help", "help"],
    ["help me please", "help"],
    ["what ai are you using", "which-model"],
    ["what handled that", "which-route"],
    ["did that stay on my device", "was-local"],
    ["did that cost me a request", "cloud-allowance-used"],
    ["how many cloud requests left", "cloud-remaining"],
    ["is local ai free", "local-free"],
    ["where is the model stored", "model-storage"],
    ["spin the wheel", null],
    ["hi, add Amy", null],
  ];
  it.each(cases)("%j -> %s", (text, kind) => expect(smallTalk(text)).toBe(kind));

  it("strips social phrases around the request", () => {
    expect(socialStrip("Hey Quillo, could you please spin the wheel, thanks")).toEqual({
      core: "spin the wheel",
      greeted: true,
      onlySocial: false,
      polite: true,
    });
  });

  it("answers from the session's facts", () => {
    expect(metaReply("which-model", { lastRouteKind: "parser" })).toEqual([
      { key: "quillo.meta.model.parser" },
    ]);
    expect(metaReply("cloud-remaining", { cloudMode: "ask", cloudRemaining: 1 })).toEqual([
      { key: "quillo.meta.cloudRemaining.one" },
    ]);
    expect(metaReply("help", { areaNames: ["Wheel Spin", "Teams"] })).toEqual([
      { key: "quillo.meta.capabilities", vars: { surfaces: ["Wheel Spin", "Teams"] } },
      { key: "quillo.meta.capabilities.tail" },
      { key: "quillo.meta.help.tail" },
    ]);
  });
});

describe("explanations, troubleshooting, follow-ups", () => {
  it.each([
    ["what is allocation mode?", "allocationMode"],
    ["explain the standard spin sheet", "standardMode"],
    ["what does without replacement mean", "replacement"],
    ["how does the winner get chosen?", "winnerIntegrity"],
    ["is the spin fair?", null],
    ["explain slots", "slots"],
    ["what is cloud boost", "cloudBoost"],
    ["what is allocation mode, and set it", null],
    ["spin the wheel", null],
  ])("%j -> %s", (text, topic) => expect(explanationTopic(text)).toBe(topic));

  it("troubleshoots from the screen", () => {
    expect(
      troubleshootingReply({
        tool: "wheel",
        wheelEntryCount: 1,
        toolActions: ["a", "b", "c", "d"],
      }),
    ).toEqual([
      { key: "quillo.trouble.wheelNeedsEntries" },
      { key: "quillo.trouble.canHelp", vars: { actions: ["a", "b", "c"] } },
    ]);
    expect(troubleshootingReply({ tool: "sheets", sheetColumnFills: [0, 3] })[0]?.key).toBe(
      "quillo.trouble.sheetSomeEmpty",
    );
    expect(troubleshootingReply({ tool: null })).toEqual([{ key: "quillo.trouble.generic" }]);
  });

  it.each([
    ["again", "repeat"],
    ["Do it again!", "repeat"],
    ["one more time.", "repeat"],
    ["change it", "change"],
    ["tweak that?", "change"],
    ["spin again", null],
  ])("%j -> %s", (text, kind) => expect(followUp(text)).toBe(kind));
});

describe("mood", () => {
  it.each([
    ["spin the wheel", "imperative"],
    ["if it's ok, spin the wheel", "imperative"],
    ["spin the wheel if everyone is here", "conditional"],
    ["don't spin the wheel", "negated"],
    ["never remove Bob", "negated"],
    ["leave the entries alone", "negated"],
    ["what does the spin button do", "question"],
    ["can you tell me the odds", "question"],
    ["could you add Amy", "imperative"],
    ["the spin is too slow", "describing"],
    ["what if I spun it", "question"],
    ["suppose we added Bob", "hypothetical"],
    ["I already spun it yesterday", "reported"],
    ["add Bob, he won yesterday", "imperative"],
  ])("%j -> %s", (text, mood) => expect(clauseMood(text)).toBe(mood));
});

describe("request analysis", () => {
  it("splits steps, follows the tool and sees navigation-only requests", () => {
    const a = analyseRequest(
      "create a wheel called Prizes with Amy, Ben then spin it and open Spin Sheets",
    );
    expect(a.steps.map((s) => [s.text, s.tool, s.asksDraw, s.navigationOnly])).toEqual([
      ["create a wheel called Prizes with Amy, Ben", "wheel", false, false],
      ["spin it", "wheel", true, false],
      ["open Spin Sheets", "sheets", false, true],
    ]);
    expect(a).toMatchObject({
      tools: ["wheel", "sheets"],
      multiTool: true,
      multiStep: true,
      navigationOnly: false,
    });
    expect(analyseRequest("open Teams").navigationOnly).toBe(true);
  });

  it("detects tools by product name first and in other languages", () => {
    expect(detectTools("open Spin Sheets")).toEqual(["sheets"]);
    expect(detectTools("abre la ruleta y los equipos")).toEqual(["wheel", "teams"]);
    expect(detectTools("打开老虎机")).toEqual(["slots"]);
    expect(detectTools("list the wheel templates")).toEqual(["templates"]);
  });

  it("sees which draws are asked for, per tool", () => {
    expect(asksForDraw("spin the wheel", "spinWheel")).toBe(true);
    expect(asksForDraw("add Alice and Bob", "spinWheel")).toBe(false);
    expect(asksForDraw("open Spin Sheets", "spinWheel")).toBe(false);
    expect(asksForDraw("the spin is too slow", "spinWheel")).toBe(false);
    expect(
      asksForDraw("add Amy to the wheel, then split the teams into two teams", "spinWheel"),
    ).toBe(false);
    expect(
      asksForDraw("add Amy to the wheel, then split the teams into two teams", "generateTeams"),
    ).toBe(true);
  });

  it("scores complexity", () => {
    expect(complexity("spin the wheel")).toBe("simple");
    expect(complexity("spin the wheel and split the winners into teams")).toBe("complex");
  });

  it("lists uncovered obligations", () => {
    expect(uncoveredObligations("create a wheel and spin it", ["createWheel"])).toEqual(["draw"]);
    expect(uncoveredObligations("add names Amy and Ben", ["addWheelEntries"])).toEqual([]);
  });
});

describe("random-action filter", () => {
  const plan = (...types: Parameters<typeof planStep>[]) => ({
    schemaVersion: "1" as const,
    actions: types.map(([t, a]) => planStep(t, a)),
  });
  it("drops a spin nobody asked for", () => {
    const result = filterRandomActions(
      "add Alice and Bob",
      plan(
        ["addWheelEntries", { wheelId: "__ACTIVE__", entries: ["Alice", "Bob"] }],
        ["spinWheel", { wheelId: "__ACTIVE__" }],
      ),
    );
    expect(result.removed).toBe(1);
    expect(result.plan?.actions.map((s) => s.type)).toEqual(["addWheelEntries"]);
  });
  it("keeps asked draws and puts the sheet mode first", () => {
    const result = filterRandomActions(
      "in allocation mode, generate the allocation",
      plan(["navigate", { destination: "spinSheet" }], ["generateSpinSheetAllocation", {}]),
    );
    expect(result.removed).toBe(0);
    expect(result.plan?.actions.map((s) => s.type)).toEqual([
      "navigate",
      "setSpinSheetMode",
      "generateSpinSheetAllocation",
    ]);
  });
  it("drops navigation-only plans for requests that ask for more", () => {
    expect(
      filterRandomActions("open teams and add Amy", plan(["navigate", { destination: "teams" }]))
        .plan,
    ).toBeNull();
    expect(
      filterRandomActions("open teams", plan(["navigate", { destination: "teams" }])).removed,
    ).toBe(0);
  });
});

describe("action types offered to a model", () => {
  it("narrows by tools, draws and verbs", () => {
    const add = exposedActionTypes("add Alice and Bob", "gemma");
    expect(add).toContain("addWheelEntries");
    expect(add).not.toContain("spinWheel");
    expect(add).not.toContain("setEntryWeight");
    expect(add).not.toContain("removeWheelEntries");
    expect(add).not.toContain("signOut");
    expect(exposedActionTypes("spin the wheel", "gemma")).toContain("spinWheel");
    expect(exposedActionTypes("give Amy double the chance", "gemma")).toContain("setEntryWeight");
    expect(exposedActionTypes("open Teams", "gemma")).toEqual(["navigate", "openAccountSettings"]);
    expect(exposedActionTypes("delete my account", "gemma")).toContain("openAccountDeletionFlow");
    expect(exposedActionTypes("spin the wheel", "local-specialist")).not.toContain(
      "undoLastAction",
    );
  });
});
