import "fake-indexeddb/auto";
import { beforeEach, describe, expect, it } from "vitest";
import { QuotaStorage } from "../testing/storageDouble";
import { createDeferredStorage } from "./deferredStorage";
import {
  createOverflow as overflowOver,
  openOverflowDatabase,
  type OverflowDatabase,
} from "./overflow";
import { onStorageError } from "./storageEvents";
import { STORAGE_KEYS } from "./storageKeys";

const KEY = "turnaki:spin-sheet:v6";
const LIST = STORAGE_KEYS.overflowKeys;
const big = (mark: string) => mark + "x".repeat(600);
const broken = () => Promise.reject(new Error("IndexedDB is blocked"));

// A database of its own for each test: a page's overflow keeps its connection open.
let name = "";
let run = 0;
beforeEach(() => {
  name = `turnaki-documents-test-${++run}`;
});
const createOverflow = (
  storage: QuotaStorage,
  open: () => Promise<OverflowDatabase> = () => openOverflowDatabase(name),
) => overflowOver(storage, open);

/** A storage with room for about 500 characters. */
const small = () => new QuotaStorage(1000);

describe("overflow", () => {
  it("keeps what fits in local storage as it is, and nothing in IndexedDB", async () => {
    const storage = small();
    const overflow = createOverflow(storage);
    expect(overflow.write(KEY, '{"sheets":[]}')).toBe("ok");
    expect(storage.getItem(KEY)).toBe('{"sheets":[]}');
    expect(storage.getItem(LIST)).toBeNull();
    const db = await openOverflowDatabase(name);
    expect(await db.count("texts")).toBe(0);
    db.close();
  });

  it("moves a text too large for local storage into IndexedDB and reads it back after a restart", async () => {
    const storage = small();
    storage.setItem(KEY, "previous");
    const overflow = createOverflow(storage);
    const result = overflow.write(KEY, big("a"));
    expect(result).toBeInstanceOf(Promise);
    expect(overflow.read(KEY)).toBe(big("a")); // the newest text while it moves
    expect(await result).toBe("ok");
    expect(storage.getItem(KEY)).toBeNull(); // its room is freed
    expect(JSON.parse(storage.getItem(LIST)!)).toEqual([KEY]);

    const restarted = createOverflow(storage);
    // Before the read-back nothing is known, and nothing may replace the saved copy.
    expect(restarted.read(KEY)).toBeNull();
    expect(() => restarted.write(KEY, "defaults")).toThrow(/could not be read/);
    await restarted.ready();
    expect(restarted.read(KEY)).toBe(big("a"));

    // Small again: back into local storage, and the database copy is forgotten.
    expect(restarted.write(KEY, "small")).toBe("ok");
    expect(storage.getItem(LIST)).toBeNull();
    const again = createOverflow(storage);
    await again.ready();
    expect(again.read(KEY)).toBe("small");
  });

  it("a later write that fits wins over an earlier one still moving", async () => {
    const storage = small();
    const overflow = createOverflow(storage);
    const moving = overflow.write(KEY, big("a"));
    expect(overflow.write(KEY, "small")).toBe("ok");
    await moving;
    expect(storage.getItem(KEY)).toBe("small");
    expect(storage.getItem(LIST)).toBeNull();
    const restarted = createOverflow(storage);
    await restarted.ready();
    expect(restarted.read(KEY)).toBe("small");
  });

  it("when IndexedDB fails too, the previous copy stays and the write fails as a full storage", async () => {
    const storage = small();
    storage.setItem(KEY, "previous");
    const overflow = createOverflow(storage, broken);
    await expect(overflow.write(KEY, big("a"))).rejects.toMatchObject({
      name: "QuotaExceededError",
    });
    expect(storage.getItem(KEY)).toBe("previous");
    expect(overflow.read(KEY)).toBe("previous");
    // A smaller form that fits is kept instead, reported as slimmed.
    expect(await overflow.write(KEY, big("b"), () => "slim")).toBe("slimmed");
    expect(storage.getItem(KEY)).toBe("slim");
  });

  it("a copy that cannot be read back is never replaced that session", async () => {
    const storage = small();
    await createOverflow(storage).write(KEY, big("a"));
    const restarted = createOverflow(storage, broken);
    await restarted.ready();
    expect(restarted.read(KEY)).toBeNull();
    expect(() => restarted.write(KEY, "defaults")).toThrow(/could not be read/);
    const later = createOverflow(storage);
    await later.ready();
    expect(later.read(KEY)).toBe(big("a"));
  });
});

describe("the deferred writer with an overflow", () => {
  it("keeps a large library in IndexedDB, reports nothing and holds it as unsaved until it lands", async () => {
    const storage = small();
    const errors: unknown[] = [];
    const stop = onStorageError((report) => errors.push(report.error));
    const deferred = createDeferredStorage({
      backing: storage,
      bindLifecycle: false,
      overflow: createOverflow(storage),
    });
    deferred.setItem("turnaki:v12", big("lib"));
    deferred.flush();
    expect(deferred.hasUnsaved()).toBe(true);
    expect(deferred.getItem("turnaki:v12")).toBe(big("lib"));
    await expect.poll(() => deferred.hasUnsaved()).toBe(false);
    stop();
    expect(errors).toEqual([]);
    const restarted = createOverflow(storage);
    await restarted.ready();
    expect(restarted.read("turnaki:v12")).toBe(big("lib"));
  });

  it("reports a write neither storage takes as a failed save", async () => {
    const storage = small();
    const errors: unknown[] = [];
    const stop = onStorageError((report) => errors.push(report.error));
    const deferred = createDeferredStorage({
      backing: storage,
      bindLifecycle: false,
      overflow: createOverflow(storage, broken),
    });
    deferred.setItem("turnaki:appearance:v1", big("a"));
    deferred.flush();
    await expect.poll(() => errors.length).toBe(1);
    stop();
    expect(errors[0]).toMatchObject({ name: "QuotaExceededError" });
    expect(deferred.hasUnsaved()).toBe(true);
  });
});
