import { describe, expect, test } from "vitest";
import { homeWheel, readSavedWork, recentItems } from "./recentWork";

const wheel = (id: string, texts: string[], updatedAt: string) => ({
  id,
  title: id.toUpperCase(),
  updatedAt,
  entries: texts.map((text) => ({ id: text, text })),
});

function work(stored: Record<string, unknown>) {
  return readSavedWork((key) => {
    const value = stored[key];
    return value === undefined ? null : typeof value === "string" ? value : JSON.stringify(value);
  });
}

const sheet = (id: string, columns: string[], updatedAt: string) => ({
  id,
  title: id,
  updatedAt,
  columns: columns.map((entriesText, i) => ({ id: `c${i}`, heading: "", entriesText })),
});

const library = (wheels: unknown[], activeWheelId?: string) => ({
  version: 12,
  state: { wheels, activeWheelId },
});

describe("saved work on the home page", () => {
  test("recent items: usable wheels and the roster, newest first, four at most", () => {
    const saved = work({
      "turnaki:v12": library([
        wheel("a", ["x"], "2026-01-01T00:00:00.000Z"),
        wheel("empty", ["  "], "2026-06-01T00:00:00.000Z"),
        wheel("b", ["x", "y"], "2026-03-01T00:00:00.000Z"),
        wheel("c", ["x"], "not a time"),
        wheel("d", ["x"], "2026-02-01T00:00:00.000Z"),
        wheel("e", ["x"], "2026-02-02T00:00:00.000Z"),
      ]),
      "turnaki:teams:v1": { rosterText: "Ann\n\nBo\nCy", updatedAt: "2026-04-01T00:00:00.000Z" },
      "turnaki:spin-sheet:v6": {
        sheets: [
          sheet("s1", ["a\n\nb", "x\ny\nz\n "], "2026-05-01T00:00:00.000Z"),
          sheet("blank", ["  \n"], "2026-07-01T00:00:00.000Z"),
          { id: 7, columns: [] },
          "junk",
        ],
      },
    });
    const ids = (items: ReturnType<typeof recentItems>) =>
      items.map((item) =>
        item.tool === "wheel" ? item.wheel.id : item.tool === "sheet" ? item.sheet.id : item.tool,
      );
    expect(ids(recentItems(saved))).toEqual(["s1", "teams", "b", "e"]);
    expect(recentItems(saved)[0]).toMatchObject({ tool: "sheet", sheet: { rows: 3 } });
    expect(recentItems(saved)[1]).toMatchObject({ tool: "teams", names: 3 });
    expect(ids(recentItems(saved, 10))).toEqual(["s1", "teams", "b", "e", "d", "a", "c"]);
  });

  test("nothing saved, or damaged storage, gives no recent items and no home wheel", () => {
    for (const stored of [
      {},
      { "turnaki:v12": "{oops", "turnaki:teams:v1": "[]", "turnaki:spin-sheet:v6": "null" },
    ]) {
      const saved = work(stored);
      expect(recentItems(saved)).toEqual([]);
      expect(homeWheel(saved)).toBeUndefined();
    }
  });

  test("home wheel: the active wheel if it can spin, else the newest that can", () => {
    const wheels = [
      wheel("old", ["a", "b"], "2026-01-01T00:00:00.000Z"),
      wheel("new", ["a", "b"], "2026-05-01T00:00:00.000Z"),
      wheel("one", ["a"], "2026-09-01T00:00:00.000Z"),
    ];
    expect(homeWheel(work({ "turnaki:v12": library(wheels, "old") }))?.id).toBe("old");
    expect(homeWheel(work({ "turnaki:v12": library(wheels, "one") }))?.id).toBe("new");
  });
});
