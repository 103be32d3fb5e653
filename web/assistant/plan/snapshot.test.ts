import { describe, expect, it } from "vitest";
import { planStep } from "./plan";
import {
  CapabilitySnapshotError,
  reauthorize,
  takeCapabilitySnapshot,
  type ScreenFacts,
} from "./snapshot";

const ALL_CONTROLLERS = [
  "trusted-navigation",
  "wheel-controller",
  "trusted-slot-roll",
  "spin-sheet-library",
  "teams-store",
  "template-gallery",
  "saved-item-library",
  "profile-settings",
  "trusted-guide-index",
  "trusted-shortcut-panel",
  "trusted-share-links",
  "trusted-live-rooms",
  "assist-execution-engine",
  "assist-result-store",
  "spin-sheet-allocation",
];

const facts = (over: Partial<ScreenFacts> = {}): ScreenFacts => ({
  currentRoute: "/wheelspin",
  authenticated: true,
  verified: true,
  accountStateVersion: 1,
  safeOwnedItemAliases: ["wheel-current", "library-abc1234", "share-abc1234"],
  selectedItemAlias: "wheel-current",
  selectedItemExists: true,
  selectedItemOwned: true,
  role: "none",
  unsavedWorkFingerprint: "abc",
  confirmationFingerprint: null,
  availableControllerIds: ALL_CONTROLLERS,
  ...over,
});

const TYPES = [
  "spinWheel",
  "renameLibraryItem",
  "closeLiveRoom",
  "signOut",
  "getTemplateSummary",
  "navigate",
];

describe("capability snapshot", () => {
  it("exposes what the tier may propose and the screen allows", () => {
    const snap = takeCapabilitySnapshot(facts(), "deterministic-parser", TYPES);
    expect(snap.currentArea).toBe("wheel");
    // not offered to the parser: library renames and template summaries; closing needs the host
    expect(snap.exposedActionTypes).toEqual(["spinWheel", "signOut", "navigate"]);
    expect(snap.exposedCapabilityIds).toContain("quillo.wheel.spinWheel.v1");
    const model = takeCapabilitySnapshot(facts({ role: "host" }), "gemma", TYPES);
    expect(model.exposedActionTypes).toEqual(TYPES);
    const signedOut = takeCapabilitySnapshot(
      facts({ authenticated: false, verified: false }),
      "gemma",
      ["signOut"],
    );
    expect(signedOut.exposedActionTypes).toEqual([]);
  });

  const bad: [string, Partial<ScreenFacts>][] = [
    ["a raw UUID alias", { safeOwnedItemAliases: ["0d2c8a4e-5b1f-4c3a-9f0e-1a2b3c4d5e6f"] }],
    ["an alias with capitals", { safeOwnedItemAliases: ["Wheel"] }],
    ["a route with a query", { currentRoute: "/wheelspin?x=1" }],
    ["verified but signed out", { authenticated: false, verified: true }],
    ["51 aliases", { safeOwnedItemAliases: Array.from({ length: 51 }, (_, i) => `a${i}`) }],
    ["an unsaved fingerprint with spaces", { unsavedWorkFingerprint: "a b" }],
  ];
  it.each(bad)("refuses %s", (_n, over) => {
    expect(() => takeCapabilitySnapshot(facts(over), "gemma", ["navigate"])).toThrow(
      CapabilitySnapshotError,
    );
  });
});

describe("reauthorize", () => {
  const rename = planStep("renameLibraryItem", { libraryItemAlias: "library-abc1234", title: "X" });
  const cases: [
    string,
    ReturnType<typeof planStep>,
    Partial<ScreenFacts>,
    Partial<ScreenFacts>,
    string | null,
  ][] = [
    ["nothing changed", planStep("spinWheel", { wheelId: "__ACTIVE__" }), {}, {}, null],
    [
      "signed out meanwhile",
      rename,
      {},
      { authenticated: false, verified: false },
      "authentication-changed",
    ],
    ["account switched", rename, {}, { accountStateVersion: 2 }, "account-changed"],
    [
      "alias no longer owned",
      rename,
      {},
      { safeOwnedItemAliases: ["wheel-current"] },
      "ownership-changed",
    ],
    [
      "wheel closed",
      planStep("spinWheel", { wheelId: "__ACTIVE__" }),
      {},
      { selectedItemExists: false },
      "selected-item-deleted",
    ],
    [
      "other item open",
      planStep("spinWheel", { wheelId: "__ACTIVE__" }),
      {},
      { selectedItemAlias: "slots-current" },
      "selected-item-changed",
    ],
    [
      "route changed",
      planStep("addTeamsParticipants", { names: ["A"] }),
      {},
      { currentRoute: "/slots" },
      "route-changed",
    ],
    [
      "route change harmless for navigation",
      planStep("navigate", { destination: "home" }),
      {},
      { currentRoute: "/slots" },
      null,
    ],
    [
      "controller gone",
      planStep("addTeamsParticipants", { names: ["A"] }),
      {},
      { availableControllerIds: ALL_CONTROLLERS.filter((c) => c !== "teams-store") },
      "controller-unavailable",
    ],
    [
      "unsaved work changed",
      planStep("addTeamsParticipants", { names: ["A"] }),
      {},
      { unsavedWorkFingerprint: "xyz" },
      "stale-unsaved-state",
    ],
    [
      "confirmation appeared",
      planStep("removeWinners"),
      {},
      { confirmationFingerprint: "c1" },
      "stale-confirmation",
    ],
    [
      "host role lost",
      planStep("closeLiveRoom"),
      { role: "host" },
      { role: "member" },
      "host-role-changed",
    ],
  ];
  it.each(cases)("%s", (_n, step, before, after, code) => {
    const types = [step.type];
    const planned = takeCapabilitySnapshot(facts(before), "gemma", types);
    const current = takeCapabilitySnapshot(facts({ ...before, ...after }), "gemma", types);
    expect(reauthorize([step], planned, current)).toBe(code);
  });

  it("refuses a step the planned snapshot never exposed", () => {
    const planned = takeCapabilitySnapshot(facts(), "deterministic-parser", ["spinWheel"]);
    const step = planStep("getTemplateSummary", { templateAlias: "template-abc1234" });
    expect(reauthorize([step], planned, planned)).toBe("capability-not-exposed");
  });
});
