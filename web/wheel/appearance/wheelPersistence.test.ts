import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { verifyDraw } from "../../engine";
import {
  createDeferredStorage,
  createWheelLibraryStorage,
  readWheelLibraryText,
  STORAGE_KEYS,
} from "../../library";
import { QuotaStorage } from "../../library/testing/storageDouble";
import {
  inMemoryPersistence,
  normalizeWheelLibrary,
  registerWheelAnimator,
  setWheelLibraryPersistence,
  spinActiveWheel,
  useWheelLibrary,
} from "../store";

const KEY = STORAGE_KEYS.wheelLibrary;
const immediately = (flush: () => void) => flush();

function install(backing: QuotaStorage) {
  const deferred = createDeferredStorage({ backing, schedule: immediately, bindLifecycle: false });
  setWheelLibraryPersistence(createWheelLibraryStorage(deferred));
  return deferred;
}

/** What a fresh page would load from `backing`. */
const reload = (backing: QuotaStorage) =>
  normalizeWheelLibrary(readWheelLibraryText(backing.getItem(KEY)));

beforeEach(() => {
  vi.useFakeTimers();
  setWheelLibraryPersistence(inMemoryPersistence);
  useWheelLibrary.getState().replaceAll({});
});
afterEach(() => {
  setWheelLibraryPersistence(inMemoryPersistence);
  vi.useRealTimers();
});

describe("wheel library on local storage", () => {
  test("spins survive a reload and their receipts still verify", async () => {
    const backing = new QuotaStorage();
    install(backing);
    const store = useWheelLibrary.getState();
    const wheel = store.createWheel("Quiz", ["Ann", "Bo", "Cy"]);
    const stop = registerWheelAnimator(wheel.id, {
      spin: (target) => Promise.resolve(target.text),
    });
    await spinActiveWheel();
    stop();
    expect(backing.getItem(KEY)).toBeNull(); // nothing written before the debounce
    vi.advanceTimersByTime(350);
    const loaded = reload(backing);
    const saved = loaded.wheels.find((w) => w.id === wheel.id)!;
    expect(saved.title).toBe("Quiz");
    expect(saved.history).toHaveLength(1);
    expect(verifyDraw(saved.history[0]!.record!, saved.history[0]!.recordInputs!).valid).toBe(true);
    expect(loaded.activeWheelId).toBe(wheel.id);
  });

  test("stores 20 history records, 5 of them with replay inputs; memory keeps them all", () => {
    const backing = new QuotaStorage();
    const deferred = install(backing);
    const store = useWheelLibrary.getState();
    const wheel = store.createWheel("Many", ["Ann", "Bo"]);
    const inputs = {
      entries: [{ id: "a", text: "Ann", weight: 1, enabled: true }],
      weighted: false,
      winnerCount: 1,
      allowRepeats: false,
    };
    for (let i = 0; i < 30; i++) {
      store.recordSpin(wheel.id, "Ann", undefined, inputs as never, undefined, undefined);
    }
    deferred.flush();
    const stored = JSON.parse(backing.getItem(KEY)!).state.wheels.find(
      (w: { id: string }) => w.id === wheel.id,
    );
    expect(stored.history).toHaveLength(20);
    expect(stored.history.map((h: object) => "recordInputs" in h)).toEqual([
      ...Array(5).fill(true),
      ...Array(15).fill(false),
    ]);
    expect(useWheelLibrary.getState().wheels.find((w) => w.id === wheel.id)!.history).toHaveLength(
      30,
    );
  });

  test("a full storage keeps the last saved copy and the store keeps the change", () => {
    const backing = new QuotaStorage();
    const deferred = install(backing);
    const store = useWheelLibrary.getState();
    const wheel = store.createWheel("Kept", ["Ann", "Bo"]);
    deferred.flush();
    const lastSaved = backing.getItem(KEY);
    backing.limitBytes = backing.usedBytes() + 20;
    store.bulkAddEntries(wheel.id, Array.from({ length: 50 }, (_, i) => `Name ${i}`).join("\n"));
    deferred.flush();
    expect(backing.getItem(KEY)).toBe(lastSaved);
    expect(useWheelLibrary.getState().wheels.find((w) => w.id === wheel.id)!.entries).toHaveLength(
      52,
    );
  });

  test.each([
    [
      "a different version",
      JSON.stringify({ state: { wheels: [{ id: "x", title: "Old", entries: [] }] }, version: 11 }),
    ],
    [
      "wheels that all fail the check",
      JSON.stringify({
        state: { wheels: [{ id: 1 }, { title: "No id", entries: [] }] },
        version: 12,
      }),
    ],
    ["text that does not parse", "{oops"],
  ])("%s loads as the single default wheel", (_name, text) => {
    const library = normalizeWheelLibrary(readWheelLibraryText(text));
    expect(library.wheels.map((w) => w.title)).toEqual(["New wheel"]);
  });
});
