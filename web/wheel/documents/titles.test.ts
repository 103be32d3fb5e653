import { describe, expect, test } from "vitest";
import { iconForTitle } from "./icons";
import { uniqueWheelTitle } from "./titles";

describe("uniqueWheelTitle", () => {
  test.each([
    [[], "New wheel", "New wheel"],
    [["New wheel"], "New wheel", "New wheel 2"],
    [["New wheel", "new wheel 2"], "New wheel", "New wheel 3"],
    [["Quiz"], "Quiz 7", "Quiz 7"],
    [[], "Team 1 2", "Team 2"],
    [["Quiz 3"], "Quiz", "Quiz"],
    [["Quiz", "Quiz 3"], "Quiz 3", "Quiz 4"],
    [["Quiz 1"], "Quiz", "Quiz 2"],
    [["Quiz 2", "Quiz 3"], "quiz  2", "quiz 4"],
    [["Night", "Night 2"], "  Night   ", "Night 3"],
    [[], "   ", "Untitled wheel"],
    [["Untitled wheel"], "", "Untitled wheel 2"],
    [["2024"], "2024", "2024 2"],
  ])("in use %j, wanted %j gives %j", (inUse, wanted, expected) => {
    expect(uniqueWheelTitle(inUse, wanted)).toBe(expected);
  });

  test("skips numbers taken by other spellings of the base", () => {
    expect(uniqueWheelTitle(["Team", "TEAM 2", "team 3"], "Team")).toBe("Team 4");
  });
});

describe("iconForTitle", () => {
  test.each([
    ["Race CARS", "car"],
    ["Who drives?", "car"],
    ["Treasure map", "map"],
    ["Countries of the world", "globe"],
    ["Dinner tonight", "pizza"],
    ["Weekend plans", "sparkles"],
    ["Song of the day", "music"],
    ["Movie night", "film"],
    ["Team picker", "gamepad"],
    // order matters: "drive" beats "movie"
    ["Drive-in movie", "car"],
  ])("%j gets %j", (title, icon) => {
    expect(iconForTitle(title)).toBe(icon);
  });
});
