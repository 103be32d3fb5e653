import { expect, test } from "vitest";
import { isNewerVersion } from "./versions";

test.each([
  ["9.0.0", false],
  ["9.0", false],
  ["9", false],
  ["8.9.9", false],
  ["9.0.1", true],
  ["10", true],
  ["v9.1.0-beta", true],
  ["", false],
  ["9..0.0.1", true],
])("%s against 9.0.0 → %s", (candidate, newer) => {
  expect(isNewerVersion(candidate, "9.0.0")).toBe(newer);
});
