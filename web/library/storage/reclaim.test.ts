import { describe, expect, it } from "vitest";
import { isQuotaExceededError } from "./quotaErrors";
import { quotaSafeWrite, reclaimLocalStorage, slimStoredJson, trimHistory } from "./reclaim";
import { QuotaStorage, quotaError } from "../testing/storageDouble";

const KEY = "turnaki:v12";
const PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk";

function history(count: number) {
  return Array.from({ length: count }, (_, i) => ({
    id: `h${i}`,
    winnerText: `W${i}`,
    record: { n: i },
    recordInputs: { entries: ["x".repeat(40)] },
  }));
}

function library(wheels: number, historyCount: number, background = PNG): string {
  return JSON.stringify({
    state: {
      wheels: Array.from({ length: wheels }, (_, i) => ({
        id: `w${i}`,
        title: `Wheel ${i}`,
        entries: [],
        settings: { pageBackground: { type: "image", imageUrl: background.repeat(20) } },
        history: history(historyCount),
      })),
    },
    version: 12,
  });
}

describe("isQuotaExceededError", () => {
  it.each([
    [quotaError(), true],
    [{ name: "Error", code: 22 }, true],
    [{ name: "Error", code: 1014 }, true],
    [new Error("Exceeded QUOTA for this origin"), true],
    [new Error("SecurityError: access denied"), false],
    [{ code: 18 }, false],
    ["quota", false],
    [null, false],
  ])("%o → %s", (error, expected) => {
    expect(isQuotaExceededError(error)).toBe(expected);
  });
});

describe("quotaSafeWrite ladder", () => {
  const next = library(2, 30);
  const slim = slimStoredJson(next);
  const previous = library(1, 1, "");

  // Each row: the byte limit of the storage, what else it holds, and the expected outcome.
  it.each([
    { name: "fits at once", limit: Infinity, legacy: false, result: "ok", stored: next },
    {
      name: "fits once the old copy is removed",
      limit: 2 * (KEY.length + next.length) + 10,
      legacy: false,
      result: "ok",
      stored: next,
    },
    {
      name: "fits after legacy keys are reclaimed",
      limit: 2 * (KEY.length + next.length) + 10 + 2 * ("turnaki:v11".length + 50),
      legacy: true,
      result: "ok",
      stored: next,
    },
    {
      name: "fits only slimmed",
      limit: 2 * (KEY.length + slim.length) + 10,
      legacy: false,
      result: "slimmed",
      stored: slim,
    },
  ])("$name", ({ limit, legacy, result, stored }) => {
    const storage = new QuotaStorage();
    storage.setItem(KEY, previous);
    if (legacy) storage.setItem("turnaki:v11", "x".repeat(50));
    // The previous copy is already in: only the next write meets the limit.
    storage.limitBytes = limit + storage.usedBytes() - 2 * (KEY.length + previous.length);
    if (legacy) storage.limitBytes -= 2 * ("turnaki:v11".length + 50);
    expect(quotaSafeWrite(storage, KEY, next)).toBe(result);
    expect(storage.getItem(KEY)).toBe(stored);
  });

  it("keeps the last saved copy and raises when even the slim text does not fit", () => {
    const storage = new QuotaStorage();
    storage.setItem(KEY, previous);
    storage.limitBytes = storage.usedBytes();
    let thrown: unknown;
    try {
      quotaSafeWrite(storage, KEY, next);
    } catch (error) {
      thrown = error;
    }
    expect(isQuotaExceededError(thrown)).toBe(true);
    expect(storage.getItem(KEY)).toBe(previous);
  });

  it("raises other errors unchanged without touching the key", () => {
    const storage = new QuotaStorage();
    storage.setItem(KEY, previous);
    const denied = new Error("denied");
    storage.setItem = () => {
      throw denied;
    };
    expect(() => quotaSafeWrite(storage, KEY, next)).toThrow(denied);
    expect(storage.getItem(KEY)).toBe(previous);
  });
});

describe("slimStoredJson", () => {
  it("drops inline media and cuts history to 12, with inputs on the 3 newest", () => {
    const slim = JSON.parse(slimStoredJson(library(1, 30)));
    const wheel = slim.state.wheels[0];
    expect(wheel.settings.pageBackground.imageUrl).toBe("");
    expect(wheel.history).toHaveLength(12);
    expect(wheel.history.map((h: object) => "recordInputs" in h)).toEqual([
      ...[true, true, true],
      ...Array(9).fill(false),
    ]);
    expect(wheel.history[11].record).toEqual({ n: 11 });
  });

  it.each([
    [
      '{"a":"data:audio/ogg;base64,AAA=","b":"url(data:image/svg+xml;utf8,<svg/>) x"}',
      '{"a":"","b":"url() x"}',
    ],
    [
      '{"state":{"wheels":"none"},"x":"data:video/webm;base64,AA"}',
      '{"state":{"wheels":"none"},"x":""}',
    ],
    ["not json data:image/png;base64,AAAA more", "not json  more"],
    ['{"x":"data:text/plain,keep"}', '{"x":"data:text/plain,keep"}'],
  ])("%s", (input, expected) => {
    expect(slimStoredJson(input)).toBe(expected);
  });
});

describe("trimHistory", () => {
  it("keeps the 20 newest and replay inputs on the 5 newest", () => {
    const kept = trimHistory(history(30), 20, 5);
    expect(kept.map((h) => h.id)).toEqual(history(20).map((h) => h.id));
    expect(kept.filter((h) => "recordInputs" in h).map((h) => h.id)).toEqual([
      "h0",
      "h1",
      "h2",
      "h3",
      "h4",
    ]);
  });
});

describe("reclaimLocalStorage", () => {
  const longQueue = JSON.stringify(Array.from({ length: 60 }, (_, i) => `wheel_spin_${i}`));
  it.each([
    { name: "nothing to free", items: { "turnaki:theme": "dark" }, freed: false, queue: null },
    {
      name: "legacy keys",
      items: { "turnaki:v6": "{}", "turnaki:draw-board:v1": "x" },
      freed: true,
      queue: null,
    },
    {
      name: "long usage queue keeps its 40 newest",
      items: { "turnaki:usage-queue:v1": longQueue },
      freed: true,
      queue: JSON.stringify(JSON.parse(longQueue).slice(-40)),
    },
    {
      name: "unreadable usage queue is removed",
      items: { "turnaki:usage-queue:v1": "[" + "x".repeat(500) },
      freed: true,
      queue: null,
    },
    {
      name: "short usage queue stays",
      items: { "turnaki:usage-queue:v1": '["a","b"]' },
      freed: false,
      queue: '["a","b"]',
    },
  ])("$name", ({ items, freed, queue }) => {
    const storage = new QuotaStorage();
    for (const [key, value] of Object.entries(items)) storage.setItem(key, value);
    expect(reclaimLocalStorage(storage)).toBe(freed);
    expect(storage.getItem("turnaki:usage-queue:v1")).toBe(queue);
    expect(storage.getItem("turnaki:v6")).toBeNull();
    expect(storage.getItem("turnaki:theme")).toBe(
      items["turnaki:theme" as keyof typeof items] ?? null,
    );
  });
});
