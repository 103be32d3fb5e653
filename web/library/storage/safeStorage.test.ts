import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createSafeStorage } from "./safeStorage";
import { QuotaStorage, quotaError } from "../testing/storageDouble";
import { emitStorageError } from "./storageEvents";
import { registerStorageToasts } from "./storageToasts";

describe("SafeStorage", () => {
  const full = () => {
    const storage = new QuotaStorage();
    storage.setItem("turnaki:theme", "dark");
    storage.limitBytes = storage.usedBytes();
    return storage;
  };
  const broken = () => {
    const storage = new QuotaStorage();
    storage.setItem = () => {
      throw new Error("SecurityError");
    };
    return storage;
  };

  it.each([
    { name: "working storage", obtain: () => new QuotaStorage(), writable: true, readable: true },
    { name: "full storage", obtain: full, writable: false, readable: true },
    { name: "storage that refuses writes", obtain: broken, writable: false, readable: false },
    { name: "no storage object", obtain: () => null, writable: false, readable: false },
    {
      name: "storage access throws",
      obtain: () => {
        throw new Error("denied");
      },
      writable: false,
      readable: false,
    },
  ])("$name", ({ obtain, writable, readable }) => {
    const safe = createSafeStorage(obtain);
    expect(safe.isWritable()).toBe(writable);
    expect(safe.backing() !== null).toBe(readable);
    expect(safe.write("turnaki:locale:v1", "fr")).toBe(writable);
    expect(safe.read("turnaki:locale:v1")).toBe(writable ? "fr" : null);
    expect(() => safe.remove("turnaki:locale:v1")).not.toThrow();
    expect(safe.read("__turnaki_probe__")).toBeNull();
  });

  it("probes only once", () => {
    const obtain = vi.fn(() => new QuotaStorage());
    const safe = createSafeStorage(obtain);
    safe.isWritable();
    safe.read("x");
    safe.write("x", "y");
    expect(obtain).toHaveBeenCalledTimes(1);
  });
});

describe("storage toasts", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("show failed saves at most every 12 s and ignore failed removals", () => {
    const shown: string[] = [];
    const stop = registerStorageToasts((text) => shown.push(text));
    emitStorageError({ key: "turnaki:v12", operation: "remove", error: quotaError() });
    emitStorageError({ key: "turnaki:v12", operation: "set", error: quotaError() });
    vi.advanceTimersByTime(11_999);
    emitStorageError({ key: "turnaki:v12", operation: "set", error: quotaError() });
    vi.advanceTimersByTime(1);
    emitStorageError({ key: "turnaki:v12", operation: "set", error: new Error("SecurityError") });
    stop();
    emitStorageError({ key: "turnaki:v12", operation: "set", error: quotaError() });
    expect(shown).toEqual([
      expect.stringContaining("filled the space"),
      expect.stringContaining("will not let Turnaki save"),
    ]);
  });
});
