// @vitest-environment jsdom
import { beforeEach, expect, test, vi } from "vitest";
import { THEME_KEY, applyTheme, readTheme, setTheme } from "./theme";
import { WELCOME_NOTE_KEY, welcomeNoteDismissed } from "./welcomeNote";

beforeEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

test.each([
  ["dark", "dark"],
  ["light", "light"],
  ["DARK", "light"],
  ["", "light"],
  [null, "light"],
])("a stored theme of %j reads as %s", (stored, theme) => {
  if (stored !== null) localStorage.setItem(THEME_KEY, stored);
  expect(readTheme()).toBe(theme);
});

test("setTheme stores, marks the root and the theme colour, and tells followers", () => {
  const heard = vi.fn();
  window.addEventListener("turnaki:theme-change", heard);
  setTheme("dark");
  expect(localStorage.getItem(THEME_KEY)).toBe("dark");
  expect(document.documentElement.dataset.theme).toBe("dark");
  expect(document.querySelector('meta[name="theme-color"]')?.getAttribute("content")).toBe(
    "#060608",
  );
  expect(heard).toHaveBeenCalledOnce();
});

test("blocked storage gives the defaults and still applies a chosen theme", () => {
  vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
    throw new DOMException("blocked", "SecurityError");
  });
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
    throw new DOMException("blocked", "SecurityError");
  });
  expect(readTheme()).toBe("light");
  expect(welcomeNoteDismissed()).toBe(false);
  setTheme("dark");
  expect(document.documentElement.dataset.theme).toBe("dark");
  applyTheme();
  expect(document.documentElement.dataset.theme).toBe("light");
});

test.each([
  ["true", true],
  ["TRUE", false],
  ["1", false],
  [null, false],
])("a stored welcome note value of %j means dismissed: %s", (stored, dismissed) => {
  if (stored !== null) localStorage.setItem(WELCOME_NOTE_KEY, stored);
  expect(welcomeNoteDismissed()).toBe(dismissed);
});
