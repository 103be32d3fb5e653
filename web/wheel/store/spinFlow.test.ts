import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { recordedWinners, verifyDraw } from "../../engine";
import { useToasts } from "../../ui";
import type { Wheel, WheelSettings } from "../documents";
import { recordResults } from "./controller";
import {
  MultiSpinQueue,
  registerWheelAnimator,
  requestStudioSpin,
  spinActiveWheel,
  type WheelAnimator,
} from "./spinFlow";
import {
  adoptStoredWheelLibrary,
  inMemoryPersistence,
  setWheelLibraryPersistence,
} from "./persistence";
import { activeWheel, useWheelLibrary } from "./wheelLibraryStore";

const lastToast = () => useToasts.getState().toasts.at(-1)?.message;

/** A wheel view that lands wherever it is told, at once. */
const obedient: WheelAnimator = { spin: (target) => Promise.resolve(target.text) };

let unregister: Array<() => void> = [];

function freshWheel(texts: string[], settings: Partial<WheelSettings> = {}, title = "W"): Wheel {
  const store = useWheelLibrary.getState();
  const wheel = store.createWheel(title, texts);
  store.updateSettings(wheel.id, settings);
  unregister.push(registerWheelAnimator(wheel.id, obedient));
  return useWheelLibrary.getState().wheels.find((w) => w.id === wheel.id) as Wheel;
}

const current = (id: string) => useWheelLibrary.getState().wheels.find((w) => w.id === id) as Wheel;

beforeEach(() => {
  useWheelLibrary.getState().replaceAll({});
  useToasts.setState({ toasts: [] });
});
afterEach(() => {
  for (const u of unregister) u();
  unregister = [];
  vi.useRealTimers();
});

describe("single-wheel spin", () => {
  test("draws, lands, records a history entry whose receipt replays as matching", async () => {
    const wheel = freshWheel(["Ann", "Bo", "Cy", "Di", "Ed"]);
    const outcome = await spinActiveWheel();
    expect(outcome.status).toBe("completed");
    const [entry] = current(wheel.id).history;
    expect(entry?.record?.domain).toBe("turnaki/winners/v1");
    expect(entry?.winnerEntryId).toBe(entry?.record?.outcome[0]);
    expect(entry?.spinNumber).toBe(1);
    expect(entry?.entryCount).toBe(5);
    const verdict = verifyDraw(entry!.record!, entry!.recordInputs!);
    expect(verdict.valid).toBe(true);
    expect(useWheelLibrary.getState().stageResult).toEqual([entry]);
    expect(useWheelLibrary.getState().isSpinning).toBe(false);
  });

  test("the history counts the entries at the time of the spin, not those added while it ran", async () => {
    const wheel = freshWheel(["Ann", "Bo", "Cy"]);
    let land = () => undefined as void;
    unregister.push(
      registerWheelAnimator(wheel.id, {
        spin: (target) => new Promise((resolve) => (land = () => resolve(target.text))),
      }),
    );
    const spin = spinActiveWheel();
    useWheelLibrary.getState().bulkAddEntries(wheel.id, "Di\nEd");
    land();
    await spin;
    expect(current(wheel.id).entries).toHaveLength(5);
    expect(current(wheel.id).history[0]?.entryCount).toBe(3);
  });

  test("a second trigger in the same instant is refused by the lock", async () => {
    freshWheel(["Ann", "Bo"]);
    const first = spinActiveWheel();
    const second = await spinActiveWheel();
    expect(second).toEqual({ status: "refused", reason: "spin-in-progress" });
    expect((await first).status).toBe("completed");
  });

  test("fewer than two eligible entries refuse without leaving idle", async () => {
    const wheel = freshWheel(["Ann", "  "]);
    expect(await spinActiveWheel()).toEqual({ status: "refused", reason: "needs-entries" });
    expect(current(wheel.id).history).toHaveLength(0);
    expect(useWheelLibrary.getState().isSpinning).toBe(false);
  });

  test("an animation that never lands is cut off and records nothing", async () => {
    vi.useFakeTimers();
    const wheel = freshWheel(["Ann", "Bo"], { spinDurationMs: 25000 });
    let cancelled = 0;
    unregister.push(
      registerWheelAnimator(wheel.id, {
        spin: () => new Promise(() => undefined),
        cancel: () => cancelled++,
      }),
    );
    const pending = spinActiveWheel();
    expect(useWheelLibrary.getState().isSpinning).toBe(true);
    await vi.advanceTimersByTimeAsync(34999);
    expect(useWheelLibrary.getState().isSpinning).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(await pending).toEqual({ status: "no-result" });
    expect(cancelled).toBe(1); // the view is told to stop, so the next spin can run
    expect(current(wheel.id).history).toHaveLength(0);
    expect(useWheelLibrary.getState().isSpinning).toBe(false);
  });

  test("raffle of 5 unique winners from 3 entries is refused with the counts named", async () => {
    freshWheel(["Ann", "Bo", "Cy"], { raffleMode: true, winnerCount: 5 });
    expect(await spinActiveWheel()).toEqual({
      status: "refused",
      reason: "insufficient-unique-entries",
    });
    expect(lastToast()).toBe("Only 3 valid entries are available for 5 winners");
  });

  test("a raffle of 3 records places 1 to 3 sharing one replayable record", async () => {
    const wheel = freshWheel(["Ann", "Bo", "Cy", "Di"], { raffleMode: true, winnerCount: 3 });
    await spinActiveWheel();
    const history = current(wheel.id).history;
    expect(history).toHaveLength(3);
    expect(history.map((h) => h.place).sort()).toEqual([1, 2, 3]);
    expect(new Set(history.map((h) => h.record?.commitment)).size).toBe(1);
    for (const h of history) expect(verifyDraw(h.record!, h.recordInputs!).valid).toBe(true);
    expect(useWheelLibrary.getState().popupResult).toHaveLength(3);
  });

  test("spin for each winner lands on every place in turn", async () => {
    const wheel = freshWheel(["Ann", "Bo", "Cy", "Di"], {
      raffleMode: true,
      winnerCount: 3,
      spinForEachWinner: true,
    });
    const landed: string[] = [];
    unregister.push(
      registerWheelAnimator(wheel.id, {
        spin: (target) => {
          landed.push(target.text);
          return Promise.resolve(target.text);
        },
      }),
    );
    await spinActiveWheel();
    const byPlace = [...current(wheel.id).history].sort((a, b) => a.place! - b.place!);
    expect(landed).toEqual(byPlace.map((h) => h.winnerText));
  });

  test("remove-after-spin empties the wheel down to the last one standing", async () => {
    const wheel = freshWheel(["Ann", "Bo", "Cy"], { removeWinnerOnSpin: true });
    await spinActiveWheel();
    await spinActiveWheel();
    const w = current(wheel.id);
    expect(w.entries.filter((e) => e.enabled)).toHaveLength(1);
    expect(w.history.every((h) => h.winnerRemoved)).toBe(true);
    expect(await spinActiveWheel()).toEqual({ status: "refused", reason: "needs-entries" });
  });
});

describe("recordResults", () => {
  test("delete strategy removes exactly the drawn entry when another shares its text", () => {
    const wheel = freshWheel(["Ann", "Ann", "Bo"], {
      removeWinnerOnSpin: true,
      removalStrategy: "delete",
    });
    const entries = wheel.entries.slice(0, 2);
    const { outcome, record } = recordedWinners(new Uint8Array(32).fill(3), entries);
    const winner = outcome[0]!;
    const inputs = {
      entries: wheel.entries.map((e) => ({ id: e.id, text: e.text, weight: 1, enabled: true })),
      options: { weighted: false, winnerCount: 1, allowRepeats: false },
    };
    const [entry] = recordResults([
      {
        wheelId: wheel.id,
        winnerText: "Ann",
        winnerEntryId: winner.id,
        record,
        recordInputs: inputs,
      },
    ]);
    expect(entry?.winnerEntryId).toBe(winner.id);
    const left = current(wheel.id).entries;
    expect(left.map((e) => e.text)).toEqual(["Ann", "Bo"]);
    expect(left.some((e) => e.id === winner.id)).toBe(false);
  });

  test("an entry whose text changed before recording gets no verified id", () => {
    const wheel = freshWheel(["Ann", "Bo"]);
    const [entry] = recordResults([
      {
        wheelId: wheel.id,
        winnerText: "Annie",
        winnerEntryId: wheel.entries[0]!.id,
        recordInputs: {
          entries: wheel.entries.map((e) => ({ id: e.id, text: e.text, weight: 1, enabled: true })),
          options: { weighted: false, winnerCount: 1, allowRepeats: false },
        },
      },
    ]);
    expect(entry).toBeDefined();
    expect(entry).not.toHaveProperty("winnerEntryId");
  });
});

describe("external spin requests", () => {
  test("answer with codes", async () => {
    const other = freshWheel(["x", "y"], {}, "Other");
    freshWheel(["Ann", "Bo"]);
    expect(await requestStudioSpin(other.id)).toEqual({
      status: "failed",
      code: "wheel-not-active",
    });
    const answer = await requestStudioSpin();
    expect(answer.status).toBe("completed");
    const stuck = freshWheel(["Ann", "Bo"], {}, "Stuck");
    unregister.push(registerWheelAnimator(stuck.id, { spin: () => Promise.resolve("") }));
    expect(await requestStudioSpin()).toEqual({ status: "failed", code: "spin-not-completed" });
    freshWheel(["only"], {}, "Lonely");
    expect(await requestStudioSpin()).toEqual({ status: "cancelled" });
  });
});

describe("multi view queue", () => {
  test("two Spin all presses queue a second round; with removal no name wins twice", async () => {
    const a = freshWheel(["A1", "A2", "A3"], { removeWinnerOnSpin: true }, "A");
    const b = freshWheel(["B1", "B2", "B3"], { removeWinnerOnSpin: true }, "B");
    const queue = new MultiSpinQueue();
    const first = queue.spinAll([a.id, b.id]);
    const second = queue.spinAll([a.id, b.id]);
    expect(useWheelLibrary.getState().isSpinning).toBe(true);
    const entries = (await second) ?? [];
    expect(await first).toBe(entries);
    expect(entries).toHaveLength(4);
    const popup = useWheelLibrary.getState().popupResult ?? [];
    expect(popup.map((h) => h.winnerText).sort()).toEqual(entries.map((h) => h.winnerText).sort());
    for (const id of [a.id, b.id]) {
      const names = current(id).history.map((h) => h.winnerText);
      expect(new Set(names).size).toBe(2);
      for (const h of current(id).history)
        expect(verifyDraw(h.record!, h.recordInputs!).valid).toBe(true);
    }
    expect(useWheelLibrary.getState().isSpinning).toBe(false);
  });
});

describe("persistence seam", () => {
  test("loads once, then saves every committed change of a persisted field", () => {
    const saved: unknown[] = [];
    setWheelLibraryPersistence({
      load: () => ({ wheels: [{ id: "w1", title: "Stored", entries: [{ text: "Ann" }] }] }),
      save: (state) => saved.push(state),
    });
    expect(activeWheel()?.title).toBe("Stored");
    expect(saved).toHaveLength(0);
    useWheelLibrary.getState().setEntryLines("w1", "Ann\nBo");
    expect(saved).toHaveLength(1);
    useWheelLibrary.getState().setEntryLines("w1", "Ann\nBo"); // no change, no write
    useWheelLibrary.getState().setStudioView({ isSpinning: false }); // view state is not stored
    expect(saved).toHaveLength(1);
    setWheelLibraryPersistence(inMemoryPersistence);
  });

  test("another window's save is taken without writing it back, keeping this window's view", () => {
    const saved: unknown[] = [];
    let stored: unknown = {
      wheels: [
        { id: "w1", title: "One", entries: [{ text: "Ann" }] },
        { id: "w2", title: "Two", entries: [{ text: "Bo" }] },
      ],
      activeWheelId: "w1",
    };
    setWheelLibraryPersistence({ load: () => stored, save: (state) => saved.push(state) });
    useWheelLibrary.getState().selectWheel("w2");
    useWheelLibrary.getState().toggleRightPanel();
    saved.length = 0;
    stored = {
      wheels: [
        { id: "w1", title: "One", entries: [{ text: "Ann" }, { text: "Cy" }] },
        { id: "w2", title: "Two", entries: [{ text: "Bo" }] },
      ],
      activeWheelId: "w1",
      rightPanelOpen: true,
    };
    adoptStoredWheelLibrary();
    const state = useWheelLibrary.getState();
    expect(current("w1").entries.map((e) => e.text)).toEqual(["Ann", "Cy"]);
    expect(state.activeWheelId).toBe("w2");
    expect(state.rightPanelOpen).toBe(false);
    expect(saved).toHaveLength(0);
    // A wheel deleted elsewhere cannot stay active here.
    stored = { wheels: [{ id: "w1", title: "One", entries: [] }], activeWheelId: "w1" };
    adoptStoredWheelLibrary();
    expect(useWheelLibrary.getState().activeWheelId).toBe("w1");
    // Later edits are saved as before.
    useWheelLibrary.getState().setEntryLines("w1", "Dee");
    expect(saved).toHaveLength(1);
    setWheelLibraryPersistence(inMemoryPersistence);
  });
});
