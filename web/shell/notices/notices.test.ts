// @vitest-environment jsdom
import { beforeEach, expect, test, vi } from "vitest";
import {
  CONSENT_EVENT,
  CONSENT_KEY,
  chooseConsent,
  consentPending,
  readConsent,
  showConsentBar,
} from "./consent";
import { demoRestAngle, equalShare } from "./releaseCatalogue";
import { layerNotes, parseNotes, type ReleaseNote } from "./releaseNotes";
import { splashMajorOf } from "./WhatsNewPanel";
import { SPLASH_SEEN_KEY, decideSplash, leadingMajor, takeSplashDecision } from "./releaseSplash";

beforeEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

const input = { version: "9.0.0", hosted: false, consentPending: false, writable: true };

test.each([
  ["first visit", {}, null, "show"],
  ["seen an older major", {}, "8", "show"],
  ["seen this major", {}, "9", "already-seen"],
  ["seen a later major", {}, "10", "already-seen"],
  ["seen value with trailing text", {}, "9.1 beta", "already-seen"],
  ["damaged seen value", {}, "nine", "show"],
  ["version without a number", { version: "beta" }, null, "bad-version"],
  ["hosted surface", { hosted: true }, null, "hosted"],
  ["storage refuses writes", { writable: false }, null, "storage-blocked"],
  ["consent question open", { consentPending: true }, null, "consent-pending"],
  ["already seen beats consent", { consentPending: true }, "9", "already-seen"],
  ["major without a splash", { version: "12.0.0" }, "9", "no-splash"],
] as const)("splash decision: %s", (_label, change, stored, reason) => {
  expect(decideSplash({ ...input, ...change, readSeen: () => stored })).toBe(reason);
});

test("a storage read that throws keeps the splash closed", () => {
  const readSeen = () => {
    throw new Error("blocked");
  };
  expect(decideSplash({ ...input, readSeen })).toBe("storage-blocked");
});

test("leading majors", () => {
  expect([" 9.0.0", "10", "v9", "", null].map(leadingMajor)).toEqual([
    9,
    10,
    undefined,
    undefined,
    undefined,
  ]);
});

test("the current major is stored at once, but not while consent is pending", () => {
  localStorage.setItem(SPLASH_SEEN_KEY, "8");
  expect(takeSplashDecision("9.0.0", false, true)).toBe("consent-pending");
  expect(localStorage.getItem(SPLASH_SEEN_KEY)).toBe("8");
  expect(takeSplashDecision("9.0.0", false, false)).toBe("show");
  expect(localStorage.getItem(SPLASH_SEEN_KEY)).toBe("9");
  expect(takeSplashDecision("9.0.0", false, false)).toBe("already-seen");
});

test("a later stored major is never lowered", () => {
  localStorage.setItem(SPLASH_SEEN_KEY, "11");
  takeSplashDecision("9.0.0", false, false);
  expect(localStorage.getItem(SPLASH_SEEN_KEY)).toBe("11");
});

const page = {
  markedForAds: true,
  googlePlatform: false,
  platformRunning: false,
  desktopHost: false,
};

test.each([
  ["an ad page with no choice", {}, undefined, true, true],
  ["a choice stored", {}, "denied", false, false],
  ["no ads on the page", { markedForAds: false }, undefined, false, false],
  ["inside the desktop host", { desktopHost: true }, undefined, false, false],
  ["Google's platform named", { googlePlatform: true }, undefined, false, false],
  ["another platform running", { platformRunning: true }, undefined, true, false],
] as const)("consent: %s", (_label, change, choice, pending, bar) => {
  expect(consentPending({ ...page, ...change }, choice)).toBe(pending);
  expect(showConsentBar({ ...page, ...change }, choice)).toBe(bar);
});

test("choosing stores the choice, updates the consent signal and tells the page", () => {
  const gtag = vi.fn();
  Object.assign(window, { gtag });
  const heard = vi.fn();
  window.addEventListener(CONSENT_EVENT, heard);
  chooseConsent("denied");
  expect(localStorage.getItem(CONSENT_KEY)).toBe("denied");
  expect(readConsent()).toBe("denied");
  expect(gtag).toHaveBeenCalledWith("consent", "update", {
    ad_storage: "denied",
    ad_user_data: "denied",
    ad_personalization: "denied",
  });
  expect(heard).toHaveBeenCalledTimes(1);
  localStorage.setItem(CONSENT_KEY, "maybe");
  expect(readConsent()).toBeUndefined();
});

test("the demonstration wheel rests with the third name's middle under the pointer", () => {
  for (const n of [3, 4, 6, 7]) {
    const rest = demoRestAngle(n);
    // The third slice's middle sits at 2.5 slices clockwise of the top before turning.
    expect(((((2.5 * 360) / n + rest) % 360) + 360) % 360).toBeCloseTo(0);
    expect(rest).toBeGreaterThanOrEqual(3 * 360);
  }
  expect([6, 3, 8, 1].map(equalShare)).toEqual([16.7, 33.3, 12.5, 100]);
});

const base: ReleaseNote[] = [
  { version: "9.0.0", accent: "#7c5cff", title: "Nine", bullets: ["a", "b"] },
  { version: "8.0.0", accent: "", title: "Eight", bullets: ["c"] },
];

test.each([
  ["no translation", [], base],
  [
    "a full translation",
    [{ version: "9.0.0", accent: "", title: "Neun", bullets: ["A", "B"] }],
    [{ ...base[0], title: "Neun", bullets: ["A", "B"] }, base[1]],
  ],
  [
    "too few bullets fall back by position, an empty title keeps the base",
    [{ version: "9.0.0", accent: "", title: "", bullets: ["A"] }],
    [{ ...base[0], bullets: ["A", "b"] }, base[1]],
  ],
  [
    "a version the base lacks is ignored",
    [{ version: "7.0.0", accent: "", title: "Sieben", bullets: [] }],
    base,
  ],
])("release notes: %s", (_label, own, expected) => {
  expect(layerNotes(base, own as ReleaseNote[])).toEqual(expected);
});

test("stored release notes are read leniently", () => {
  expect(parseNotes({})).toEqual([]);
  expect(
    parseNotes([null, { title: "no version" }, { version: "9.0.0", bullets: ["x", 3] }]),
  ).toEqual([{ version: "9.0.0", accent: "", title: "", bullets: ["x"] }]);
});

test.each([
  ["9.0.0", true, 9],
  ["9.2.1", true, 9],
  ["8.0.0", false, 8],
  ["8.1.0", false, undefined],
  ["12.0.0", false, undefined],
  ["beta", true, undefined],
] as const)("release %s (latest: %s) reopens splash %s", (version, latest, major) => {
  expect(splashMajorOf({ version, accent: "", title: "", bullets: [] }, latest)).toBe(major);
});
