// @vitest-environment jsdom
import { beforeEach, expect, test } from "vitest";
import {
  PRESENTATION_KEY,
  endPresentation,
  formatRemaining,
  presentationRemaining,
  presentationUntil,
  startPresentation,
  syncPresentation,
} from "./presentation";

const NOW = 1_700_000_000_000;

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute("data-presentation");
});

test.each([
  [String(NOW + 60_000), NOW + 60_000, true],
  [String(NOW - 1), undefined, false],
  [String(NOW), undefined, false],
  ["soon", undefined, false],
  ["", undefined, false],
  ["Infinity", undefined, false],
])("a stored end of %j reads as %s (kept: %s)", (stored, expected, kept) => {
  localStorage.setItem(PRESENTATION_KEY, stored);
  expect(presentationUntil(NOW)).toBe(expected);
  expect(localStorage.getItem(PRESENTATION_KEY) !== null).toBe(kept);
});

test.each([
  [61_000, "1:01"],
  [59_200, "1:00"],
  [1_800_000, "30:00"],
  [1, "0:01"],
  [0, "0:00"],
  [-5, "0:00"],
])("%d ms left shows as %s", (ms, label) => {
  expect(formatRemaining(ms)).toBe(label);
});

test("start, expiry and end move the root mark and the stored time together", () => {
  const events: string[] = [];
  window.addEventListener("turnaki:presentation", () => events.push("event"));
  const until = startPresentation(NOW);
  expect(until).toBe(NOW + 1_800_000);
  expect(presentationRemaining(NOW + 1000)).toBe(1_799_000);
  expect(document.documentElement.hasAttribute("data-presentation")).toBe(true);

  syncPresentation(NOW + 1000); // unchanged: no event
  syncPresentation(until + 1); // expired: the key goes and the chrome returns
  expect(localStorage.getItem(PRESENTATION_KEY)).toBeNull();
  expect(document.documentElement.hasAttribute("data-presentation")).toBe(false);
  expect(events).toHaveLength(2);

  startPresentation(NOW);
  endPresentation();
  expect(localStorage.getItem(PRESENTATION_KEY)).toBeNull();
  expect(document.documentElement.hasAttribute("data-presentation")).toBe(false);
});
