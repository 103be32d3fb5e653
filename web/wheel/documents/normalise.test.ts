import { describe, expect, test } from "vitest";
import { recordedWinners, recordInputsFromWheel } from "../../engine";
import { appendEntries, freshEntries } from "./entryEdits";
import { duplicateCountOf, eligibleCountOf } from "./listCounts";
import { isWheelShaped, newEntry, newWheel, normalizeSettings, normalizeWheel } from "./normalise";

describe("entry rules", () => {
  test.each([
    [0, 1],
    [-3, 1],
    ["2", 1],
    [Number.NaN, 1],
    [Infinity, 1],
    [1500, 999],
    [0.5, 0.5],
    [undefined, 1],
  ])("weight %j becomes %j", (weight, expected) => {
    expect(newEntry("Ann", 0, { weight }).weight).toBe(expected);
  });

  test("texts are trimmed, known fields kept, visual sizes clamped", () => {
    const e = newEntry("  Ann ", 3, {
      id: "e1",
      enabled: false,
      color: "#123456",
      createdAt: "2026-01-01T00:00:00.000Z",
      visual: { wheelFontSize: 50, slotFontSize: 3, junk: 1 },
    });
    expect(e).toMatchObject({
      id: "e1",
      text: "Ann",
      enabled: false,
      color: "#123456",
      sortOrder: 3,
      createdAt: "2026-01-01T00:00:00.000Z",
      updatedAt: "2026-01-01T00:00:00.000Z",
      visual: { wheelFontSize: 30, slotFontSize: 12 },
    });
  });
});

describe("settings normalisation", () => {
  test("an empty record gets every default", () => {
    expect(normalizeSettings({})).toEqual({
      colorPalette: ["#19D5FF", "#246BFE", "#7C3AED", "#EC4899", "#FF4FA3", "#A78BFA"],
      spinDurationMs: 8000,
      removeWinnerOnSpin: false,
      removalStrategy: "disable",
      weightedEntries: false,
      raffleMode: false,
      winnerCount: 1,
      allowDuplicateWinners: false,
      allowDuplicates: true,
      textSize: 15,
      wrapWheelText: true,
      slotTextSize: 24,
      slotRowHeight: 98,
      soundEnabled: true,
      spinForEachWinner: false,
      segmentStyle: "gloss",
      labelMode: "auto",
      fontFamily: "Inter, ui-sans-serif, system-ui, sans-serif",
      soundPack: "classic",
      lockAspectRatio: false,
    });
  });

  test.each([
    [{ spinDurationMs: 4400 }, "spinDurationMs", 8000],
    [{ spinDurationMs: 4500 }, "spinDurationMs", 4500],
    [{ spinDurationMs: "fast" }, "spinDurationMs", 8000],
    [{ winnerCount: 300 }, "winnerCount", 250],
    [{ winnerCount: 0 }, "winnerCount", 1],
    [{ winnerCount: 3.9 }, "winnerCount", 3],
    [{ winnerCount: -4 }, "winnerCount", 1],
    [{ winnerCount: "5" }, "winnerCount", 1],
    [{ removalStrategy: "delete" }, "removalStrategy", "delete"],
    [{ removalStrategy: "burn" }, "removalStrategy", "disable"],
    [{ segmentStyle: "neon" }, "segmentStyle", "gloss"],
    [{ labelMode: "none" }, "labelMode", "none"],
    [{ soundPack: "wooden" }, "soundPack", "wooden"],
    [{ soundPack: "kazoo" }, "soundPack", "classic"],
    [{ colorPalette: [] }, "colorPalette", normalizeSettings({}).colorPalette],
    [{ fontFamily: "" }, "fontFamily", "Inter, ui-sans-serif, system-ui, sans-serif"],
    [{ soundEnabled: false }, "soundEnabled", false],
    [{ allowDuplicates: false }, "allowDuplicates", false],
  ])("%j reads %s as %j", (stored, field, expected) => {
    expect(normalizeSettings(stored)[field as keyof ReturnType<typeof normalizeSettings>]).toEqual(
      expected,
    );
  });

  test("page background: unknown type is solid, empty colours default, partial attribution dropped", () => {
    const s = normalizeSettings({
      pageBackground: { type: "video", color: "", attribution: { providerId: "x" } },
    });
    expect(s.pageBackground).toEqual({
      type: "solid",
      color: "#0A0E17",
      from: "#0A0E17",
      to: "#162033",
      imageUrl: "",
    });
  });
});

describe("wheels", () => {
  test("newWheel trims and drops blank texts, takes the palette and the icon from the title", () => {
    const w = newWheel("Movie night", [" Ann ", "", "  ", "Bo"], "arcade");
    expect(w.entries.map((e) => [e.text, e.sortOrder])).toEqual([
      ["Ann", 0],
      ["Bo", 1],
    ]);
    expect(w.iconId).toBe("film");
    expect(w.settings.colorPalette[0]).toBe("#FF2E88");
    expect(w.createdAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(w.history).toEqual([]);
  });

  test("normalizeWheel keeps what reads and defaults the rest of the history", () => {
    const entries = [
      { id: "a", text: "Ann", weight: 2, enabled: true },
      { id: "b", text: "Bo", weight: 1, enabled: true },
    ];
    const { record } = recordedWinners(new Uint8Array(32).fill(7), entries, {});
    const w = normalizeWheel({
      id: "w1",
      title: "Dinner",
      entries: [{ text: " Ann ", id: "a", weight: 0 }, { text: "Bo" }],
      tags: [" x ", "x", "", 3, "y"],
      folder: "  ",
      history: [
        {
          winnerText: "Ann",
          record,
          recordInputs: recordInputsFromWheel({ entries }),
          winnerEntryId: "",
        },
        { winnerText: "Bo", record: { engine: "broken" }, recordInputs: { nope: 1 } },
      ],
    });
    expect(w.iconId).toBe("pizza");
    expect(w.entries.map((e) => [e.id, e.text, e.weight, e.sortOrder])).toEqual([
      ["a", "Ann", 1, 0],
      [w.entries[1]?.id, "Bo", 1, 1],
    ]);
    expect(w.tags).toEqual(["x", "y"]);
    expect(w.folder).toBeUndefined();
    expect(w.history.map((h) => [h.spinNumber, h.entryCount])).toEqual([
      [2, 2],
      [1, 2],
    ]);
    expect(w.history[0]?.record).toEqual(record);
    expect(w.history[0]?.recordInputs?.entries).toHaveLength(2);
    expect(w.history[0]).not.toHaveProperty("winnerEntryId");
    expect(w.history[1]).not.toHaveProperty("record");
    expect(w.history[1]).not.toHaveProperty("recordInputs");
  });

  test.each([
    [{ id: "w", title: "T", entries: [] }, true],
    [{ id: "w", title: "T", entries: [{ text: "a", extra: [1] }], other: 1 }, true],
    [{ id: "w", title: "T", entries: [{ text: "a", weight: Number.NaN }] }, false],
    [{ id: "w", title: "T", entries: [{ text: 5 }] }, false],
    [{ id: "w", title: "T", entries: [{ text: "a", id: 1 }] }, false],
    [{ id: "w", title: "T", entries: [{ text: "a", enabled: "yes" }] }, false],
    [{ id: "w", title: "T", entries: [], settings: [] }, false],
    [{ id: "w", title: "T", entries: [], history: [1] }, false],
    [{ id: 1, title: "T", entries: [] }, false],
    [{ id: "w", entries: [] }, false],
    [null, false],
  ])("isWheelShaped(%j) is %j", (value, expected) => {
    expect(isWheelShaped(value)).toBe(expected);
  });
});

describe("entries for imported lines", () => {
  test("freshEntries builds the records newEntry builds, numbered from the given place", () => {
    const now = "2026-03-04T05:06:07.000Z";
    const fresh = freshEntries(["Ann", "Bo"], 5, now);
    expect(fresh.map(({ id: _, ...rest }) => rest)).toEqual(
      ["Ann", "Bo"].map((text, i) => {
        const { id: _, ...rest } = newEntry(text, 5 + i, {}, now);
        return rest;
      }),
    );
    expect(fresh[0]?.id).not.toBe(fresh[1]?.id);
  });

  test("appendEntries drops duplicates of the wheel and of the batch when they are off", () => {
    const wheel = newWheel("W", ["Ann"]);
    const off = { ...wheel, settings: { ...wheel.settings, allowDuplicates: false } };
    const batch = freshEntries(["ann", "Bo", "BO", "Cy"], 1);
    expect(appendEntries(off, batch).entries.map((e) => [e.text, e.sortOrder])).toEqual([
      ["Ann", 0],
      ["Bo", 1],
      ["Cy", 2],
    ]);
    expect(appendEntries(wheel, batch).entries).toHaveLength(5);
  });

  test.each([
    { name: "duplicates off", allowDuplicates: false },
    { name: "duplicates on", allowDuplicates: true },
  ])("an append carries the known counts over as a recount gives them ($name)", (c) => {
    const base = newWheel("W", ["Ann", "ann", "Bo"]);
    const wheel = { ...base, settings: { ...base.settings, allowDuplicates: c.allowDuplicates } };
    const off = { ...freshEntries(["Dee"], 3)[0]!, enabled: false };
    const batch = [...freshEntries(["Cy", "bo", "Eve", "cy"], 3), off];
    // Known before the append, as a view of the wheel would have asked for them.
    eligibleCountOf(wheel.entries);
    duplicateCountOf(wheel.entries);
    const next = appendEntries(wheel, batch);
    const recount = next.entries.map((e) => ({ ...e }));
    expect(eligibleCountOf(next.entries)).toBe(eligibleCountOf(recount));
    expect(duplicateCountOf(next.entries)).toBe(duplicateCountOf(recount));
  });
});
