import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDeferredStorage } from "./deferredStorage";
import { QuotaStorage } from "../testing/storageDouble";
import { onStorageError, onStorageRecovered } from "./storageEvents";

const now = (flush: () => void) => flush();

describe("DeferredStorage", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("coalesces writes for 350 ms and reads queued values back", () => {
    const backing = new QuotaStorage();
    backing.setItem("b", "stored");
    const deferred = createDeferredStorage({ backing, schedule: now, bindLifecycle: false });
    deferred.setItem("a", "1");
    deferred.removeItem("b");
    deferred.setItem("a", "2");
    expect(deferred.getItem("a")).toBe("2");
    expect(deferred.getItem("b")).toBeNull();
    vi.advanceTimersByTime(349);
    expect(backing.getItem("a")).toBeNull();
    deferred.setItem("a", "3"); // restarts the timer
    vi.advanceTimersByTime(349);
    expect(backing.getItem("a")).toBeNull();
    vi.advanceTimersByTime(1);
    expect(backing.getItem("a")).toBe("3");
    expect(backing.getItem("b")).toBeNull();
    expect(backing.writes).toBe(2); // the seed and one flush write
  });

  it("flushes keys in the order they were first queued", () => {
    const backing = new QuotaStorage();
    const order: string[] = [];
    const setItem = backing.setItem.bind(backing);
    backing.setItem = (key, value) => {
      order.push(key);
      setItem(key, value);
    };
    const deferred = createDeferredStorage({ backing, schedule: now, bindLifecycle: false });
    deferred.setItem("first", "1");
    deferred.setItem("second", "1");
    deferred.setItem("first", "2");
    deferred.flush();
    expect(order).toEqual(["first", "second"]);
    expect(deferred.hasPending()).toBe(false);
  });

  it("hands the flush to the scheduler once the debounce has passed", () => {
    const backing = new QuotaStorage();
    const scheduled: Array<() => void> = [];
    const deferred = createDeferredStorage({
      backing,
      debounceMs: 450,
      schedule: (flush) => scheduled.push(flush),
      bindLifecycle: false,
    });
    deferred.setItem("k", "v");
    vi.advanceTimersByTime(450);
    expect(scheduled).toHaveLength(1);
    expect(backing.getItem("k")).toBeNull();
    scheduled[0]!();
    expect(backing.getItem("k")).toBe("v");
  });

  it("binds the lifecycle once and flushes at once when it fires", () => {
    const backing = new QuotaStorage();
    const hooks: Array<() => void> = [];
    const deferred = createDeferredStorage({
      backing,
      schedule: now,
      bindLifecycle: (flush) => hooks.push(flush),
    });
    deferred.setItem("k", "1");
    deferred.setItem("k", "2");
    expect(hooks).toHaveLength(1);
    hooks[0]!(); // page hidden
    expect(backing.getItem("k")).toBe("2");
    vi.advanceTimersByTime(1000);
    expect(backing.writes).toBe(1);
  });

  it("reports failures, keeps the previous copy and carries on with the next key", () => {
    const backing = new QuotaStorage();
    backing.setItem("big", "old");
    backing.limitBytes = backing.usedBytes() + 40;
    const errors = vi.fn();
    const global = vi.fn();
    const stop = onStorageError(global);
    const deferred = createDeferredStorage({
      backing,
      schedule: now,
      bindLifecycle: false,
      onError: errors,
    });
    deferred.setItem("big", "x".repeat(100));
    deferred.setItem("s", "1");
    deferred.flush();
    stop();
    expect(backing.getItem("big")).toBe("old");
    expect(backing.getItem("s")).toBe("1");
    expect(errors).toHaveBeenCalledWith(expect.objectContaining({ key: "big", operation: "set" }));
    expect(global).toHaveBeenCalledTimes(1);
  });

  it("reports a write that only fitted slimmed", () => {
    const backing = new QuotaStorage();
    const text = JSON.stringify({
      state: { wheels: [] },
      bg: "data:image/png;base64," + "A".repeat(500),
    });
    backing.limitBytes = 2 * ("lib".length + text.length) - 100;
    const recovered = vi.fn();
    const stop = onStorageRecovered(recovered);
    const deferred = createDeferredStorage({ backing, schedule: now, bindLifecycle: false });
    deferred.setItem("lib", text);
    deferred.flush();
    stop();
    expect(recovered).toHaveBeenCalledWith({ key: "lib", reason: "slimmed" });
    expect(JSON.parse(backing.getItem("lib")!).bg).toBe("");
  });

  it("builds a sliced text over several scheduled tasks, then writes it once", () => {
    const backing = new QuotaStorage();
    const scheduled: Array<() => void> = [];
    const deferred = createDeferredStorage({
      backing,
      schedule: (flush) => scheduled.push(flush),
      bindLifecycle: false,
    });
    let clockMs = 0;
    const clock = vi.spyOn(performance, "now").mockImplementation(() => clockMs);
    function* slowly() {
      for (let i = 0; i < 3; i++) {
        clockMs += 10; // each slice outlasts the task's budget
        yield;
      }
      return "built";
    }
    deferred.setItem("k", { build: slowly });
    vi.advanceTimersByTime(350);
    for (let task = 0; scheduled[task]; task++) scheduled[task]!();
    expect(scheduled.length).toBeGreaterThan(2);
    expect(backing.getItem("k")).toBe("built");
    expect(backing.writes).toBe(1);
    clock.mockRestore();

    // The page being hidden finishes a half-built text at once.
    const hooks: Array<() => void> = [];
    const hidden = createDeferredStorage({
      backing,
      schedule: (flush) => flush(),
      bindLifecycle: (flush) => hooks.push(flush),
    });
    hidden.setItem("h", { build: slowly });
    hooks[0]!();
    expect(backing.getItem("h")).toBe("built");
  });

  it("does not try a slim form that is the text itself", () => {
    const backing = new QuotaStorage();
    backing.setItem("k", "old");
    backing.limitBytes = backing.usedBytes() + 10;
    const attempts: string[] = [];
    const setItem = backing.setItem.bind(backing);
    backing.setItem = (key, value) => {
      attempts.push(value);
      setItem(key, value);
    };
    const deferred = createDeferredStorage({ backing, schedule: now, bindLifecycle: false });
    const slim = vi.fn((text: string) => text);
    deferred.setItem("k", {
      *build() {
        yield;
        return "x".repeat(100);
      },
      slim,
    });
    deferred.flush();
    expect(slim).toHaveBeenCalledTimes(1);
    // The text, again after removing the key (reclaiming frees nothing here, so no third try);
    // then the old copy back.
    expect(attempts).toEqual(["x".repeat(100), "x".repeat(100), "old"]);
    expect(backing.getItem("k")).toBe("old");
  });

  it("counts a refused write as unsaved until a later write of that key succeeds", () => {
    const backing = new QuotaStorage(40);
    const deferred = createDeferredStorage({ backing, schedule: now, bindLifecycle: false });
    const stop = onStorageError(() => undefined);
    deferred.setItem("k", "x".repeat(100));
    deferred.flush();
    expect(deferred.hasPending()).toBe(false);
    expect(deferred.hasUnsaved()).toBe(true);
    deferred.setItem("k", "fits");
    expect(deferred.hasUnsaved()).toBe(true);
    deferred.flush();
    expect(deferred.hasUnsaved()).toBe(false);
    stop();
  });

  it("accepts everything and stores nothing without backing storage", () => {
    const deferred = createDeferredStorage({ backing: null, schedule: now, bindLifecycle: false });
    deferred.setItem("k", "v");
    vi.advanceTimersByTime(1000);
    expect(deferred.getItem("k")).toBeNull();
    expect(deferred.hasPending()).toBe(false);
  });
});
