import { describe, expect, it } from "vitest";
import { checkPlan, checkPlanText, planStep, type PlanStep } from "./plan";
import { capability, areaActions } from "./registry";
import { ACTION_TYPES, stepPolicy } from "./steps";
import { fingerprint, fnv1a } from "./fingerprint";
import { RESULT_POOLS } from "./pools";

const plan = (...actions: unknown[]) => ({ schemaVersion: "1", actions });
const raw = (type: string, args: Record<string, unknown> = {}, extra = {}) => ({
  version: "1",
  type,
  args,
  ...extra,
});
const W = { wheelId: "__ACTIVE__" };

describe("plan checker: schema", () => {
  const invalid: [string, unknown][] = [
    ["no steps", plan()],
    [
      "26 steps",
      plan(
        ...Array.from({ length: 26 }, (_, i) =>
          raw("navigate", { destination: i % 2 ? "wheel" : "home" }),
        ),
      ),
    ],
    ["unknown step field", plan(raw("spinWheel", W, { winner: "Amy" }))],
    ["unknown argument (seed)", plan(raw("spinWheel", { ...W, seed: 42 }))],
    ["unknown plan field", { ...plan(raw("spinWheel", W)), forcedOutcome: "Amy" }],
    ["wrong schema version", { schemaVersion: "2", actions: [raw("spinWheel", W)] }],
    ["wrong step version", plan({ version: 1, type: "spinWheel", args: W })],
    ["unknown type", plan(raw("pickWinner", W))],
    ["missing required argument", plan(raw("renameWheel", W))],
    ["settings with only a wheel id", plan(raw("updateWheelSettings", W))],
    ["duration below range", plan(raw("updateWheelSettings", { ...W, spinDurationMs: 2000 }))],
    ["weight zero", plan(raw("setEntryWeight", { ...W, entryId: "e1", weight: 0 }))],
    ["fractional winner count", plan(raw("setWinnerCount", { ...W, count: 1.5 }))],
    ["blank title after trimming", plan(raw("createWheel", { title: "   " }))],
    ["title of 121 characters", plan(raw("createWheel", { title: "x".repeat(121) }))],
    ["entry with a line break", plan(raw("addWheelEntries", { ...W, entries: ["a\nb"] }))],
    [
      "id with a control character",
      plan(raw("updateWheelEntry", { ...W, entryId: "e\u0007", text: "x" })),
    ],
    [
      "251 entries",
      plan(
        raw("addWheelEntries", { ...W, entries: Array.from({ length: 251 }, (_, i) => `e${i}`) }),
      ),
    ],
    ["result id with a capital first", plan(raw("spinWheel", { ...W, saveResultAs: "Winners" }))],
    [
      "result id with spaces is not trimmed",
      plan(raw("spinWheel", { ...W, saveResultAs: " winners" })),
    ],
    [
      "both pool sources",
      plan(
        raw("allocateRandomly", {
          recipients: [{ name: "Amy", count: 1 }],
          resultPool: ["A"],
          poolPreset: "cars",
          replacementMode: "withReplacement",
        }),
      ),
    ],
    [
      "no pool source",
      plan(
        raw("allocateRandomly", {
          recipients: [{ name: "Amy", count: 1 }],
          replacementMode: "withReplacement",
        }),
      ),
    ],
    [
      "allocations adding up to 251",
      plan(
        raw("allocateRandomly", {
          recipients: [
            ...Array.from({ length: 5 }, (_, i) => ({ name: `P${i}`, count: 50 })),
            { name: "Z", count: 1 },
          ],
          poolPreset: "cars",
          replacementMode: "withReplacement",
        }),
      ),
    ],
    [
      "recipient with an extra field",
      plan(
        raw("allocateRandomly", {
          recipients: [{ name: "Amy", count: 1, winner: true }],
          poolPreset: "cars",
          replacementMode: "withReplacement",
        }),
      ),
    ],
    ["bad template alias", plan(raw("useTemplate", { templateAlias: "template-ABCDEFG" }))],
    ["bad room code", plan(raw("joinLiveRoom", { roomCode: "abc123" }))],
    ["locale outside the 30", plan(raw("setPreferredLocale", { locale: "xx-XX" }))],
    ["owned-link without alias", plan(raw("copyShareLink", { target: "owned-link" }))],
    [
      "501 list items in the plan",
      plan(
        raw("addWheelEntries", { ...W, entries: Array.from({ length: 250 }, (_, i) => `a${i}`) }),
        raw("addWheelEntries", { ...W, entries: Array.from({ length: 250 }, (_, i) => `b${i}`) }),
        raw("setTeamsRoster", { names: ["x"] }),
      ),
    ],
    ["args not an object", plan({ version: "1", type: "spinWheel", args: ["__ACTIVE__"] })],
    ["not an object at all", "spin the wheel"],
  ];
  it.each(invalid)("refuses %s", (_name, input) => {
    const result = checkPlan(input);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.code).toBe("invalid-plan");
  });

  it("counts issues across steps", () => {
    const result = checkPlan(
      plan(raw("renameWheel", W), raw("setWinnerCount", { ...W, count: 0 })),
    );
    expect(result).toMatchObject({ ok: false, code: "invalid-plan", issues: 2 });
  });

  it("trims strings and keeps exactly the listed fields", () => {
    const result = checkPlan(
      plan(raw("addWheelEntries", { wheelId: " w1 ", entries: ["  Amy ", "Ben"] })),
    );
    expect(result).toEqual({
      ok: true,
      plan: plan(raw("addWheelEntries", { wheelId: "w1", entries: ["Amy", "Ben"] })),
    });
  });

  it("accepts 25 steps, 500 list items and a bare UUID as a wheel id", () => {
    const steps = Array.from({ length: 25 }, (_, i) =>
      raw("renameWheel", { wheelId: "0d2c8a4e-5b1f-4c3a-9f0e-1a2b3c4d5e6f", title: `T${i}` }),
    );
    expect(checkPlan(plan(...steps)).ok).toBe(true);
    const items = (p: string) => Array.from({ length: 250 }, (_, i) => `${p}${i}`);
    expect(
      checkPlan(
        plan(
          raw("addWheelEntries", { ...W, entries: items("a") }),
          raw("addWheelEntries", { ...W, entries: items("b") }),
        ),
      ).ok,
    ).toBe(true);
  });
});

describe("plan checker: plan rules", () => {
  const spin = (saveResultAs: string) => raw("spinWheel", { ...W, saveResultAs });
  const cases: [string, unknown[], string | null][] = [
    [
      "show before save",
      [raw("showResultInChat", { resultRef: "r1" }), spin("r1")],
      "workflow-unknown-result-reference",
    ],
    ["show after save", [spin("r1"), raw("showResultInChat", { resultRef: "r1" })], null],
    [
      "two saves of one name",
      [spin("r1"), raw("generateTeams", { saveResultAs: "r1" })],
      "workflow-duplicate-result-id",
    ],
    [
      "nine saved results",
      Array.from({ length: 9 }, (_, i) => spin(`r${i}`)),
      "workflow-too-many-results",
    ],
    ["eight saved results", Array.from({ length: 8 }, (_, i) => spin(`r${i}`)), null],
    [
      "sign out then more",
      [raw("signOut"), raw("navigate", { destination: "home" })],
      "terminal-account-action-must-be-last",
    ],
    ["sign out last", [raw("navigate", { destination: "home" }), raw("signOut")], null],
    [
      "guide then more",
      [raw("openGuide", { guideId: "g" }), raw("navigate", { destination: "home" })],
      "terminal-guide-action-must-be-last",
    ],
    [
      "shortcut then more",
      [raw("activateShortcut", { shortcutId: "wheel" }), raw("signOut")],
      "terminal-shortcut-action-must-be-last",
    ],
    [
      "six identical steps",
      Array.from({ length: 6 }, () => raw("addWheelEntries", { ...W, entries: ["A"] })),
      "action-loop-detected",
    ],
    [
      "five identical steps",
      Array.from({ length: 5 }, () => raw("addWheelEntries", { ...W, entries: ["A"] })),
      null,
    ],
    [
      "identical after trimming",
      Array.from({ length: 6 }, (_, i) =>
        raw("addWheelEntries", { ...W, entries: [i % 2 ? "A " : " A"] }),
      ),
      "action-loop-detected",
    ],
  ];
  it.each(cases)("%s", (_name, actions, code) => {
    const result = checkPlan(plan(...actions));
    if (code === null) expect(result.ok).toBe(true);
    else expect(result).toMatchObject({ ok: false, code });
  });
});

describe("plan text from a model", () => {
  it("refuses deep nesting, oversize and non-JSON without throwing, quickly", () => {
    const deep = "[".repeat(100_000) + "]".repeat(100_000);
    const started = performance.now();
    for (const text of [deep, "x".repeat(600_000), "{not json", "null"]) {
      expect(checkPlanText(text)).toMatchObject({ ok: false, code: "invalid-plan" });
    }
    const big = JSON.stringify(plan(...Array.from({ length: 100_000 }, () => raw("spinWheel", W))));
    expect(checkPlanText(big).ok).toBe(false);
    expect(performance.now() - started).toBeLessThan(2000);
  });
  it("accepts a sound plan", () => {
    const text = JSON.stringify(plan(planStep("spinWheel", W) as PlanStep));
    expect(checkPlanText(text).ok).toBe(true);
  });
});

describe("vocabulary and capabilities", () => {
  it("holds 100 types with the right policy for the telling ones", () => {
    expect(ACTION_TYPES).toHaveLength(100);
    expect(stepPolicy("setEntryWeight")).toMatchObject({
      risk: 2,
      confirmation: "always",
      explicitIntent: true,
      undoable: true,
    });
    expect(stepPolicy("spinWheel")).toMatchObject({
      draw: true,
      confirmation: "whenWinnerRemovalEnabled",
      undoable: false,
      routes: ["/wheelspin"],
    });
    expect(stepPolicy("allocateRandomly")).toMatchObject({
      mutates: false,
      draw: true,
      controller: "spin-sheet-allocation",
    });
    expect(stepPolicy("createSpinSheet").undoable).toBe(false);
  });
  it("describes capabilities", () => {
    expect(capability("startLiveConfiguredSpin")).toMatchObject({
      capabilityId: "quillo.live.startLiveConfiguredSpin.v1",
      requiresHostRole: true,
      randomExecution: true,
      externallyVisible: true,
      privacySensitivity: "live-sensitive",
      trustedControllerId: "trusted-live-rooms",
      argumentSchemaId: "assist.action.startLiveConfiguredSpin.args.v1",
    });
    expect(capability("undoLastAction")).toMatchObject({
      localSpecialistExposed: false,
      gemmaExposed: false,
      deterministicParserExposed: true,
    });
    expect(capability("getTemplateSummary")).toMatchObject({
      deterministicParserExposed: false,
      kind: "query",
      staleStateSensitive: false,
      privacySensitivity: "public",
    });
    expect(capability("navigate").privacySensitivity).toBe("public");
    expect(capability("getProfileSummary")).toMatchObject({
      requiresCurrentRoute: true,
      staleStateSensitive: true,
    });
    expect(areaActions("teams")[0]).toBe("setTeamsRoster");
    expect(areaActions("sheets")).not.toContain("allocateRandomly");
  });
});

describe("fingerprints and pools", () => {
  it("hashes with 32-bit FNV-1a in base 36", () => {
    expect(fnv1a("")).toBe(2166136261);
    expect(fnv1a("a")).toBe(0xe40c292c);
    expect(fingerprint("a")).toBe((0xe40c292c).toString(36));
  });
  it("keeps the pools in order", () => {
    expect(RESULT_POOLS.cars).toHaveLength(30);
    expect(RESULT_POOLS["countries-general"]).toHaveLength(79);
    expect(RESULT_POOLS["countries-general"][78]).toBe("Kazakhstan");
  });
});
