import { describe, expect, test } from "vitest";
import { normalizeWheelLibrary } from "./library";

const wheel = (id: string, title: string) => ({ id, title, entries: [] });

describe("loading a stored library", () => {
  test.each([
    [
      ["Quiz", "Quiz"],
      ["Quiz", "Quiz 2"],
    ],
    [
      ["quiz", "Quiz", "QUIZ 2"],
      ["quiz", "Quiz 2", "QUIZ 3"],
    ],
    [
      ["Team 1 2", "Team"],
      ["Team 2", "Team"],
    ],
    [
      ["A", "B"],
      ["A", "B"],
    ],
  ])("titles %j load as %j", (stored, loaded) => {
    const library = normalizeWheelLibrary({
      wheels: stored.map((title, i) => wheel(`w${i}`, title)),
    });
    expect(library.wheels.map((w) => w.title)).toEqual(loaded);
    expect(library.wheels.map((w) => w.id)).toEqual(stored.map((_, i) => `w${i}`));
  });
});
