import { readdirSync, readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import { WHEEL_PRESETS } from "../../library";
import { BUILT_IN_PALETTES, newWheel, type HistoryEntry, type Wheel } from "../documents";
import {
  chanceDigits,
  duplicateCount,
  entryChances,
  lineDots,
  listPages,
  rowsToBuild,
  visibleRows,
} from "./entryFigures";
import { historyClipboardCsv, historyFileCsv, historyFileName } from "./historyExport";
import {
  DEFAULT_LAYOUT,
  SECTION_IDS,
  dropSection,
  moveSection,
  readPanelLayout,
  setSectionHidden,
} from "./panelLayout";

const rest = SECTION_IDS.filter((id) => id !== "wheel" && id !== "history");

describe("settings panel layout", () => {
  test.each([
    ["nothing stored", null, DEFAULT_LAYOUT],
    ["unreadable text", "{oops", DEFAULT_LAYOUT],
    ["an array", "[]", DEFAULT_LAYOUT],
    [
      "an unknown id dropped, a missing one appended at the end",
      JSON.stringify({ order: [...SECTION_IDS.slice(0, -1), "mystery"], hidden: [] }),
      { order: SECTION_IDS, hidden: [] },
    ],
    [
      "repeats dropped, hidden kept",
      JSON.stringify({ order: ["history", "wheel", "history"], hidden: ["sound", "sound", "x"] }),
      { order: ["history", "wheel", ...rest], hidden: ["sound"] },
    ],
    [
      "hidden not a list",
      JSON.stringify({ order: ["wheel"], hidden: "sound" }),
      { order: ["wheel", ...SECTION_IDS.filter((id) => id !== "wheel")], hidden: [] },
    ],
  ])("%s", (_name, text, layout) => {
    expect(readPanelLayout(text)).toEqual(layout);
  });

  test("moving swaps with the visible neighbour, hidden sections are stepped over", () => {
    const layout = setSectionHidden(DEFAULT_LAYOUT, "appearance", true);
    expect(moveSection(layout, "background", -1).order.slice(0, 4)).toEqual([
      "palettes",
      "background",
      "appearance",
      "wheel",
    ]);
    expect(moveSection(layout, "palettes", -1)).toBe(layout);
    expect(moveSection(layout, "folder", 1)).toBe(layout);
  });

  test("dropping inserts before or after the target; hiding and showing", () => {
    expect(dropSection(DEFAULT_LAYOUT, "folder", "palettes", false).order[0]).toBe("folder");
    expect(dropSection(DEFAULT_LAYOUT, "palettes", "wheel", true).order.slice(0, 2)).toEqual([
      "wheel",
      "palettes",
    ]);
    const hidden = setSectionHidden(DEFAULT_LAYOUT, "sound", true);
    expect(hidden.hidden).toEqual(["sound"]);
    expect(setSectionHidden(hidden, "sound", false).hidden).toEqual([]);
  });
});

const entry = (over: Partial<HistoryEntry>): HistoryEntry => ({
  id: "h",
  winnerText: "Ann",
  timestamp: "2026-06-11T09:05:00.000Z",
  wheelId: "w",
  wheelTitle: "Quiz",
  spinNumber: 1,
  entryCount: 4,
  winnerRemoved: false,
  ...over,
});

describe("history exports", () => {
  const history = [
    entry({ spinNumber: 2, winnerText: 'Say "hi" \\ now', winnerRemoved: true }),
    entry({ spinNumber: 1, wheelTitle: "Quiz, round 1" }),
  ];
  test("Copy CSV: JSON strings, newest first, no final line feed", () => {
    expect(historyClipboardCsv(history)).toBe(
      "spin,winner,wheel,timestamp\n" +
        '2,"Say \\"hi\\" \\\\ now","Quiz",2026-06-11T09:05:00.000Z\n' +
        '1,"Ann","Quiz, round 1",2026-06-11T09:05:00.000Z',
    );
  });
  test("Export: six JSON values per line", () => {
    expect(historyFileCsv(history).split("\n")).toEqual([
      "spin,winner,wheel,timestamp,entries,winner_removed",
      '2,"Say \\"hi\\" \\\\ now","Quiz","2026-06-11T09:05:00.000Z",4,true',
      '1,"Ann","Quiz, round 1","2026-06-11T09:05:00.000Z",4,false',
    ]);
  });
  test("file name from the title, then winners and the local time", () => {
    expect(historyFileName("Quiz: Friday?", new Date(2026, 0, 2, 3, 4))).toBe(
      "Quiz- Friday- winners 2026-01-02 03-04.csv",
    );
  });
});

function wheelOf(texts: string[], weights?: number[], enabled?: boolean[]): Wheel {
  const w = newWheel("W", texts);
  return {
    ...w,
    entries: w.entries.map((e, i) => ({
      ...e,
      weight: weights?.[i] ?? 1,
      enabled: enabled?.[i] ?? true,
    })),
    settings: { ...w.settings, weightedEntries: weights !== undefined, colorPalette: ["#A", "#B"] },
  };
}

describe("entry figures", () => {
  test("duplicates count repeated non-blank texts, ignoring case and blanks around", () => {
    expect(duplicateCount(wheelOf(["Ann", " ann ", "ANN", "Bo"]))).toBe(2);
    expect(duplicateCount(wheelOf(["Ann", "Bo"]))).toBe(0);
  });

  test("chances use the stored weights over the eligible entries; off entries have none", () => {
    const wheel = wheelOf(["A", "B", "C", "D"], [1, 3, 0.5, 196], [true, true, true, false]);
    const chances = [...entryChances(wheel).values()];
    expect(chances.map((p) => Math.round(p * 1000) / 1000)).toEqual([22.222, 66.667, 11.111, 0]);
    const equal = [...entryChances(wheelOf(["A", "B", "C", "D"])).values()];
    expect(equal).toEqual([25, 25, 25, 25]);
    expect([0, 0.4, 1, 33.3].map(chanceDigits)).toEqual([0, 1, 0, 0]);
  });

  test("list dots follow the non-blank lines; an off entry keeps its colour or the first", () => {
    const wheel = wheelOf(["A", "B", "C", "D"], undefined, [true, false, true, true]);
    const coloured = {
      ...wheel,
      entries: wheel.entries.map((e, i) => (i === 3 ? { ...e, color: "#FFF" } : e)),
    };
    expect(lineDots(["A", "", "B", "C", "D", "E"], coloured)).toEqual([
      { color: "#A", off: false },
      null,
      { color: "#A", off: true },
      { color: "#B", off: false },
      { color: "#FFF", off: false },
      { color: "#B", off: false },
    ]);
    // A page that starts at the third entry goes on counting the enabled entries before it.
    expect(lineDots(["C", "D"], wheel, 2)).toEqual(lineDots(["A", "B", "C", "D"], wheel).slice(2));
    expect(lineDots(["C", "D"], wheel, 2)).toEqual([
      { color: "#B", off: false },
      { color: "#A", off: false },
    ]);
  });

  test.each([
    [10_000, 0, 600, { start: 0, end: 19 }],
    [10_000, 56 * 100, 560, { start: 92, end: 118 }],
    [20, 0, 5600, { start: 0, end: 20 }],
    [10_000, 56 * 10_000, 560, { start: 9992, end: 10_000 }],
  ])("of %i rows at %i px in %i px, rows %j are built", (count, top, height, range) => {
    expect(visibleRows(count, top, height)).toEqual(range);
  });

  test.each([
    [
      "kept while the visible rows stay inside",
      { start: 92, end: 126 },
      { start: 95, end: 121 },
      { start: 92, end: 126 },
    ],
    [
      "built ahead when scrolling down past it",
      { start: 92, end: 126 },
      { start: 101, end: 127 },
      { start: 101, end: 135 },
    ],
    [
      "built ahead when scrolling up past it",
      { start: 92, end: 126 },
      { start: 91, end: 117 },
      { start: 83, end: 117 },
    ],
    [
      "rebuilt on a jump, never past the end",
      { start: 0, end: 27 },
      { start: 9992, end: 10_000 },
      { start: 9992, end: 10_000 },
    ],
    [
      "rebuilt when the list shrank under it",
      { start: 92, end: 126 },
      { start: 0, end: 40 },
      { start: 0, end: 40 },
    ],
  ])("rows to build: %s", (_, prev, needed, built) => {
    expect(rowsToBuild(prev, needed, needed.end === 40 ? 40 : 10_000)).toEqual(built);
  });

  test.each([
    [2000, 1],
    [2001, 3],
    [100_000, 100],
  ])("a list of %i entries shows in %i page(s)", (count, pages) => {
    expect(listPages(count)).toBe(pages);
  });
});

describe("presets", () => {
  test("each preset has a distinct id, a built-in palette and its entries", () => {
    expect(new Set(WHEEL_PRESETS.map((p) => p.id)).size).toBe(WHEEL_PRESETS.length);
    expect(WHEEL_PRESETS).toHaveLength(22);
    const known = new Set(BUILT_IN_PALETTES.map((p) => p.id));
    for (const p of WHEEL_PRESETS) {
      expect(known.has(p.paletteId), p.id).toBe(true);
      expect(p.entries.length, p.id).toBeGreaterThanOrEqual(6);
      expect(p.entries.every((e) => e.trim() === e && e !== "")).toBe(true);
    }
    const byId = (id: string) => WHEEL_PRESETS.find((p) => p.id === id)?.entries;
    expect([byId("giveaway-wheel")?.[0], byId("giveaway-wheel")?.at(-1)]).toEqual([
      "Entry 001",
      "Entry 010",
    ]);
    expect(byId("raffle-draw")).toEqual([..."ABCDEFGH"].map((l) => `Ticket ${l}`));
  });

  test("every preset's title is translated in every language", () => {
    const folder = new URL("../../i18n/", import.meta.url);
    const languages = readdirSync(folder).filter((f) => f.endsWith(".json"));
    expect(languages).toHaveLength(30);
    for (const file of languages) {
      const dictionary = JSON.parse(readFileSync(new URL(file, folder), "utf8")) as Record<
        string,
        string
      >;
      const missing = WHEEL_PRESETS.filter((p) => !dictionary[p.titleKey]?.trim()).map((p) => p.id);
      expect(missing, file).toEqual([]);
    }
  });
});
