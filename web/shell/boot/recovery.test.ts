import { describe, expect, it } from "vitest";
import { isModuleLoadError } from "./recovery";

describe("module-load errors", () => {
  it.each([
    [new TypeError("Failed to fetch dynamically imported module: /assets/Studio.js"), true],
    [new TypeError("Importing a module script failed."), true],
    [new Error("ChunkLoadError: Loading chunk 7 failed"), true],
    [new Error("Unable to preload CSS for /assets/x.css"), true],
    ["error loading dynamically imported module", true],
    [new RangeError("Invalid array length"), false],
    [undefined, false],
  ])("%s → %s", (error, expected) => {
    expect(isModuleLoadError(error)).toBe(expected);
  });
});
