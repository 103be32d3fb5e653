import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { verifyDraw } from "../../engine";
import { newWheel, setStudioEffects, useWheelLibrary, type Wheel } from "../../wheel";
import {
  multiRowHeight,
  phoneRowHeight,
  reelColumns,
  rowTextSize,
  singleRowHeight,
} from "./layout";
import {
  STRIP_START_GRACE_MS,
  abandonRoll,
  reelsStarted,
  requestSlotsRoll,
  setRollBroadcast,
  startRoll,
} from "./roll";
import { useSlotsRoll } from "./rollStore";
import { reelSet, slotTitle } from "./reelSet";
import { buildStrip, compactStrip, reelRows, stripOffset } from "./strip";
import { reelDurationMs, rollTimes, tickTimes } from "./timing";

describe("reel timing", () => {
  test.each([
    [30_000, 3, [30_000, 30_000, 30_000]],
    [2_500, 3, [2_860, 3_280, 3_700]],
    [2_500, 1, [2_620]],
    [29_500, 2, [29_740, 30_000]],
  ])("a %i ms duration over %i reels", (duration, count, expected) => {
    expect(Array.from({ length: count }, (_, i) => reelDurationMs(duration, i, count))).toEqual(
      expected,
    );
  });

  test("the roll lasts as long as its longest reel", () => {
    expect(rollTimes([2_500, 9_000, 2_500]).lengthMs).toBe(9_000 + 420 + 360);
  });

  test("ticks start at once, their gaps grow by 13 % to 300 ms, and stop at 94 % of the roll", () => {
    const times = tickTimes(3_700);
    expect(times.slice(0, 3)).toEqual([0, 48, 48 + 48 * 1.13]);
    const gaps = times.slice(1).map((at, i) => at - (times[i] as number));
    gaps.forEach((gap, i) => {
      if (i > 0) expect(gap).toBeGreaterThanOrEqual(gaps[i - 1] as number);
      expect(gap).toBeLessThanOrEqual(300);
    });
    expect(gaps.at(-1)).toBe(300);
    expect(times.at(-1)).toBeLessThan(0.94 * 3_700);
    expect((times.at(-1) as number) + 300).toBeGreaterThanOrEqual(0.94 * 3_700);
  });
});

function wheel(title: string, texts: readonly string[], patch: Partial<Wheel> = {}): Wheel {
  return { ...newWheel(title, texts), ...patch };
}

describe("reel strips", () => {
  const twins = wheel("Twins", ["Ann", "Bo", "Ann"]);
  const rows = reelRows(twins, "Add entries");
  const [first, , secondAnn] = twins.entries;

  test("the landing row is the drawn entry by id, even beside another of the same text", () => {
    const strip = buildStrip(rows, { winnerText: "Ann", winnerEntryId: secondAnn!.id });
    expect(strip.rows.length).toBe(31);
    expect(strip.landingIndex).toBe(28);
    expect(strip.rows[28]?.entryId).toBe(secondAnn!.id);
    expect(strip.rows.slice(29).map((r) => r.entryId)).toEqual([first!.id, twins.entries[1]!.id]);
    expect(stripOffset(strip, 98)).toBe(26 * 98);
  });

  test.each([
    [
      "an unknown id falls back to the first entry of that text",
      { winnerText: "Ann", winnerEntryId: "gone" },
      "Ann",
      true,
    ],
    ["a text no entry has gets a row of its own", { winnerText: "Zed" }, "Zed", false],
  ])("%s", (_name, target, text, isEntry) => {
    const landing = buildStrip(rows, target).rows[28]!;
    expect(landing.text).toBe(text);
    expect(landing.entryId === first!.id).toBe(isEntry);
  });

  test("idle strips cycle to at least five rows; one entry ends on itself twice", () => {
    expect(buildStrip(reelRows(wheel("One", ["Solo"]), "Add entries")).rows.length).toBe(5);
    expect(buildStrip(rows).rows.length).toBe(9);
    const solo = buildStrip(reelRows(wheel("One", ["Solo"]), "x"), { winnerText: "Solo" });
    expect(solo.rows.slice(-3).map((r) => r.text)).toEqual(["Solo", "Solo", "Solo"]);
    expect(reelRows(wheel("Empty", []), "Add entries")).toEqual([{ text: "Add entries" }]);
  });

  test("the compact strip lands n rows plus the position from the end", () => {
    const entries = [
      { id: "a", text: "A" },
      { id: "b", text: "B" },
      { id: "c", text: "A" },
    ];
    const byId = compactStrip(entries, { winnerText: "A", winnerEntryId: "c" });
    expect(byId.texts.length).toBe(3 * (Math.ceil(26 / 3) + 2));
    expect(byId.landingIndex).toBe(33 - 6 + 2);
    expect(byId.offsetPx).toBe((1 - 29) * 60);
    const unknown = compactStrip(entries, { winnerText: "Q" });
    expect(unknown.landingIndex).toBe(30);
    expect(unknown.texts[30]).toBe("Q");
    expect(compactStrip(entries)).toEqual({
      texts: ["A", "B", "A"],
      landingIndex: -1,
      offsetPx: 0,
    });
  });
});

describe("layout", () => {
  test.each([
    ["multi view fills the height", () => multiRowHeight(600), 120],
    ["multi view never below a 240 px window", () => multiRowHeight(100), 48],
    ["single view uses the chosen height", () => singleRowHeight(110, 0, false), 110],
    ["unset height is 98", () => singleRowHeight(undefined, 0, false), 98],
    ["overflow shrinks the window", () => singleRowHeight(98, 90, false), 80],
    ["but not below 200 px", () => singleRowHeight(98, 400, false), 40],
    ["an empty reel may go to 160 px", () => singleRowHeight(98, 400, true), 32],
    ["phone upright", () => phoneRowHeight(300, false, false), 60],
    ["phone sideways", () => phoneRowHeight(100, false, true), 34],
  ])("%s", (_name, measure, expected) => {
    expect(measure()).toBe(expected);
  });

  test.each([
    [1, true, 1],
    [2, true, 2],
    [3, true, 3],
    [4, true, 4],
    [5, true, 3],
    [6, true, 3],
    [3, false, 1],
  ])("%i reels (multi %s) in %i columns", (n, multi, columns) => {
    expect(reelColumns(n, multi)).toBe(columns);
  });

  test.each([
    ["short text, tall row", "Rice", 98, false, { size: 24, twoLines: false }],
    ["row height limits", "Rice", 60, false, { size: 20, twoLines: false }],
    [
      "long text shrinks and wraps",
      "A very long entry for a reel row",
      98,
      false,
      { size: 21, twoLines: true },
    ],
    ["never below 15", "x".repeat(200), 98, false, { size: 15, twoLines: true }],
    ["compact", "Couscous with herbs", 60, true, { size: 16, twoLines: false }],
    ["compact floor", "x".repeat(10_000), 60, true, { size: 12, twoLines: false }],
  ])("%s", (_name, text, h, compact, expected) => {
    expect(rowTextSize(text, h, compact)).toEqual(expected);
  });

  test("New wheel shows as New slot, keeping its number", () => {
    expect(slotTitle("New wheel", "New slot")).toBe("New slot");
    expect(slotTitle("New wheel 3", "New slot")).toBe("New slot 3");
    expect(slotTitle("New wheels", "New slot")).toBe("New wheels");
    expect(slotTitle("Neues Rad 2", "Neuer Slot", "Neues Rad")).toBe("Neuer Slot 2");
  });
});

describe("rolls", () => {
  const ticks = vi.fn();
  const wins = vi.fn();
  const confetti = vi.fn();

  beforeEach(() => {
    vi.useFakeTimers();
    ticks.mockClear();
    wins.mockClear();
    confetti.mockClear();
    setStudioEffects({ tick: ticks, win: wins, confetti, reducedMotion: () => false });
    useSlotsRoll.setState({
      seq: 0,
      rolling: false,
      targets: {},
      shownResult: null,
      mounted: true,
    });
  });
  afterEach(() => {
    abandonRoll();
    vi.useRealTimers();
  });

  function library(wheels: Wheel[], multiView = true) {
    useWheelLibrary.setState({
      wheels,
      activeWheelId: wheels[0]!.id,
      multiView,
      spinMode: "slots",
      isSpinning: false,
    });
  }

  test("seven enabled wheels make a set of six; a disabled one is left out", () => {
    const wheels = Array.from({ length: 8 }, (_, i) => wheel(`W${i}`, ["x"], { enabled: i !== 1 }));
    library(wheels);
    expect(reelSet(useWheelLibrary.getState()).map((w) => w.title)).toEqual([
      "W0",
      "W2",
      "W3",
      "W4",
      "W5",
      "W6",
    ]);
  });

  test("three reels: draws first, then staggered stops, then one record per reel that replays", () => {
    const reels = [
      wheel("Protein", ["Chicken", "Tofu"], {}),
      wheel("Carbs", ["Rice"]),
      wheel("Veg", ["Peas", "Corn", "Kale"]),
    ].map((w) => ({
      ...w,
      settings: { ...w.settings, spinDurationMs: 2_500, soundEnabled: true },
    }));
    library(reels);
    const broadcast = vi.fn();
    setRollBroadcast(broadcast);
    const started = startRoll();
    setRollBroadcast(null);
    expect(started.status).toBe("started");
    if (started.status !== "started") return;
    expect(started.lengthMs).toBe(3_700);
    const { targets, rolling } = useSlotsRoll.getState();
    expect(rolling).toBe(true);
    expect(reels.map((w) => targets[w.id]?.durationMs)).toEqual([2_860, 3_280, 3_700]);
    started.items.forEach((item) => {
      expect(targets[item.wheel.id]?.winnerEntryId).toBe(item.winnerEntryId);
    });
    expect(broadcast).toHaveBeenCalledWith(
      reels.map((w, i) => ({
        wheelId: w.id,
        winnerText: started.items[i]!.winnerText,
        winnerEntryId: started.items[i]!.winnerEntryId,
        durationMs: [2_860, 3_280, 3_700][i],
      })),
    );
    expect(startRoll()).toEqual({ status: "refused", reason: "roll-in-progress" });

    // The strips start moving a few frames after the click; the clock counts from there.
    vi.advanceTimersByTime(370);
    expect(ticks).not.toHaveBeenCalled();
    reelsStarted(useSlotsRoll.getState().seq);
    vi.advanceTimersByTime(3_700 + 279);
    expect(useSlotsRoll.getState().shownResult).toBeNull();
    expect(ticks.mock.calls.length).toBe(tickTimes(3_700).length);
    vi.advanceTimersByTime(1);
    const shown = useSlotsRoll.getState().shownResult!;
    expect(shown.map((e) => e.wheelId)).toEqual(reels.map((w) => w.id));
    for (const entry of shown) {
      expect(verifyDraw(entry.record!, entry.recordInputs!).valid).toBe(true);
      const stored = useWheelLibrary.getState().wheels.find((w) => w.id === entry.wheelId)!;
      expect(stored.history[0]?.spinNumber).toBe(1);
    }
    expect(wins).toHaveBeenCalledTimes(1);
    expect(confetti).toHaveBeenCalledWith(
      expect.objectContaining({ particleCount: 150, spread: 84 }),
    );
    expect(useSlotsRoll.getState().rolling).toBe(false);
    expect(useWheelLibrary.getState().isSpinning).toBe(false);
  });

  test("a raffle reel short of entries blocks the whole roll and names the counts", async () => {
    const { useToasts } = await import("../../ui");
    const raffle = wheel("Prizes", ["A", "B", "C"]);
    library([
      wheel("Other", ["x", "y"]),
      {
        ...raffle,
        settings: {
          ...raffle.settings,
          raffleMode: true,
          winnerCount: 5,
          allowDuplicateWinners: false,
        },
      },
    ]);
    expect(startRoll()).toEqual({ status: "refused", reason: "not-ready" });
    const toasts = useToasts.getState().toasts;
    expect(toasts.at(-1)?.message).toBe("Only 3 valid entries are available for 5 winners");
    expect(useSlotsRoll.getState().rolling).toBe(false);
    expect(useWheelLibrary.getState().wheels.every((w) => w.history.length === 0)).toBe(true);
  });

  test("with no strip on screen the clock starts after a grace period; a late report is ignored", () => {
    library([wheel("A", ["x", "y"])]);
    const started = startRoll();
    if (started.status !== "started") throw new Error("roll refused");
    vi.advanceTimersByTime(STRIP_START_GRACE_MS + started.lengthMs + 279);
    expect(useSlotsRoll.getState().shownResult).toBeNull();
    reelsStarted(useSlotsRoll.getState().seq);
    vi.advanceTimersByTime(1);
    expect(useSlotsRoll.getState().shownResult?.length).toBe(1);
  });

  test("a reel without entries cannot roll; a reel with one can", () => {
    library([wheel("A", ["Solo"]), wheel("B", [])]);
    expect(startRoll()).toEqual({ status: "refused", reason: "cannot-roll" });
    library([wheel("A", ["Solo"])]);
    expect(startRoll().status).toBe("started");
  });

  test("leaving during a roll records nothing", () => {
    library([wheel("A", ["x", "y"])]);
    startRoll();
    vi.advanceTimersByTime(1_000);
    abandonRoll();
    vi.advanceTimersByTime(60_000);
    expect(useWheelLibrary.getState().wheels[0]!.history).toEqual([]);
    expect(useSlotsRoll.getState().shownResult).toBeNull();
    expect(useWheelLibrary.getState().isSpinning).toBe(false);
  });

  test("reduced motion shows the result after 280 ms and plays no ticks", () => {
    setStudioEffects({ reducedMotion: () => true });
    library([wheel("A", ["x", "y"])]);
    startRoll();
    reelsStarted(useSlotsRoll.getState().seq);
    vi.advanceTimersByTime(280);
    expect(useSlotsRoll.getState().shownResult?.length).toBe(1);
    expect(ticks).not.toHaveBeenCalled();
    expect(confetti).not.toHaveBeenCalled();
  });

  test.each([
    ["not in Slots", { spinMode: "wheel" as const }, "slots-not-active"],
    ["while a spin runs", { isSpinning: true }, "roll-in-progress"],
  ])("a programmatic roll %s fails", async (_name, patch, code) => {
    library([wheel("A", ["x", "y"])]);
    useWheelLibrary.setState(patch);
    expect(await requestSlotsRoll()).toEqual({ status: "failed", code });
  });

  test("a programmatic roll completes with the recorded items, or is cancelled", async () => {
    library([wheel("A", ["x", "y"]), wheel("B", ["z"])]);
    const answer = requestSlotsRoll();
    await vi.advanceTimersByTimeAsync(30_000);
    const done = await answer;
    expect(done.status).toBe("completed");
    if (done.status === "completed") expect(done.items.length).toBe(2);

    const abort = new AbortController();
    const cancelled = requestSlotsRoll(abort.signal);
    await vi.advanceTimersByTimeAsync(100);
    abort.abort();
    expect(await cancelled).toEqual({ status: "cancelled" });
  });
});
