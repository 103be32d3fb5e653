import { describe, expect, test } from "vitest";
import { createSafeStorage } from "../storage/safeStorage";
import type { StorageLike } from "../storage/storageTypes";
import {
  DEFAULT_OVERLAY_STATE,
  listenOverlayCommands,
  parseOverlayCommand,
  parseOverlayState,
  readOverlayState,
  sendOverlayCommand,
  updateOverlayState,
  type OverlayCommand,
} from "./overlayChannel";

/** Node has no StorageEvent; the listener reads only these two members. */
const storageEvent = (key: string, newValue: string | null) =>
  Object.assign(new Event("storage"), { key, newValue });

function memoryStorage(): StorageLike & { map: Map<string, string> } {
  const map = new Map<string, string>();
  return {
    map,
    get length() {
      return map.size;
    },
    key: (i) => [...map.keys()][i] ?? null,
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => void map.set(k, v),
    removeItem: (k) => void map.delete(k),
  };
}

describe("overlay state reading", () => {
  test.each([
    ["nothing stored", null, DEFAULT_OVERLAY_STATE],
    ["not JSON", "{hidden", DEFAULT_OVERLAY_STATE],
    ["a JSON array", "[1,2]", { ...DEFAULT_OVERLAY_STATE }],
    ["JSON null", "null", DEFAULT_OVERLAY_STATE],
    [
      "a full state",
      '{"hidden":true,"transparent":true,"winnerText":"Ann","lastCommandAt":17}',
      { hidden: true, transparent: true, winnerText: "Ann", lastCommandAt: 17 },
    ],
    [
      "truthy hidden, transparent only when true",
      '{"hidden":"yes","transparent":"true","winnerText":5,"lastCommandAt":"17"}',
      { hidden: true, transparent: false, winnerText: null, lastCommandAt: 0 },
    ],
    [
      "falsy hidden and an empty winner kept as text",
      '{"hidden":0,"winnerText":"","lastCommandAt":1e400}',
      { hidden: false, transparent: false, winnerText: "", lastCommandAt: 0 },
    ],
  ])("%s", (_name, text, expected) => {
    expect(parseOverlayState(text)).toEqual(expected);
  });
});

describe("overlay commands", () => {
  test.each<[string, unknown, OverlayCommand | null]>([
    ["an object", { type: "spin", at: 5 }, { type: "spin", at: 5 }],
    ["JSON text", '{"type":"hide"}', { type: "hide" }],
    [
      "transparent with its flag",
      { type: "set-transparent", value: true },
      { type: "set-transparent", value: true },
    ],
    [
      "transparent flag only when true",
      { type: "set-transparent", value: "yes" },
      { type: "set-transparent", value: false },
    ],
    ["no type", { value: true }, null],
    ["unknown type", { type: "explode" }, null],
    ["not JSON", "spin", null],
    ["a number", 7, null],
  ])("%s", (_name, value, expected) => {
    expect(parseOverlayCommand(value)).toEqual(expected);
  });

  test("a state update keeps the other members and stamps the time", () => {
    const storage = createSafeStorage(memoryStorage);
    updateOverlayState({ winnerText: "Ann", transparent: true }, 10, storage);
    updateOverlayState({ hidden: true }, 20, storage);
    expect(readOverlayState(storage)).toEqual({
      hidden: true,
      transparent: true,
      winnerText: "Ann",
      lastCommandAt: 20,
    });
  });

  test("a sent command arrives by the broadcast channel and by the storage key", async () => {
    const backing = memoryStorage();
    const storage = createSafeStorage(() => backing);
    const target = new EventTarget() as unknown as Window;
    const heard: OverlayCommand[] = [];
    const stop = listenOverlayCommands((c) => heard.push(c), target);

    const sent = sendOverlayCommand({ type: "set-transparent", value: true }, 42, { storage });
    expect(sent).toEqual({ type: "set-transparent", value: true, at: 42 });
    // The storage path: another window's write shows up as a storage event.
    const stored = backing.map.get("turnaki:stream-overlay:v1:cmd") ?? null;
    target.dispatchEvent(storageEvent("turnaki:stream-overlay:v1:cmd", stored));
    target.dispatchEvent(storageEvent("turnaki:v12", '{"type":"spin"}'));
    await expect.poll(() => heard.length).toBe(2);
    expect(heard).toEqual([sent, sent]);

    stop();
    sendOverlayCommand({ type: "hide" }, 43, { storage });
    target.dispatchEvent(storageEvent("turnaki:stream-overlay:v1:cmd", '{"type":"hide"}'));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(heard).toHaveLength(2);
  });

  test("a broken broadcast channel still leaves the storage path", () => {
    const backing = memoryStorage();
    const storage = createSafeStorage(() => backing);
    const channel = () => {
      throw new Error("no channels here");
    };
    sendOverlayCommand({ type: "reset" }, 9, { storage, channel });
    expect(backing.map.get("turnaki:stream-overlay:v1:cmd")).toBe('{"type":"reset","at":9}');
  });
});
