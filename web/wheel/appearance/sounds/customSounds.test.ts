import "fake-indexeddb/auto";
import { afterEach, describe, expect, it, vi } from "vitest";
import { safeStorage, STORAGE_KEYS } from "../../../library";
import {
  chooseLibrarySound,
  clearCustomSound,
  closeSoundsDatabase,
  readCustomSound,
  readSoundIndex,
  uploadCustomSound,
} from "./customSounds";

// Node has no local storage: give the guarded storage one for these tests, before any module is
// loaded, since a module may look for storage as it loads.
const memory = vi.hoisted(() => {
  const map = new Map<string, string>();
  Object.assign(globalThis, {
    window: globalThis,
    location: new URL("http://localhost/"),
    localStorage: {
      get length() {
        return map.size;
      },
      key: (i: number) => [...map.keys()][i] ?? null,
      getItem: (k: string) => map.get(k) ?? null,
      setItem: (k: string, v: string) => void map.set(k, v),
      removeItem: (k: string) => void map.delete(k),
    },
  });
  return map;
});

const file = (name: string, size: number, type = "") =>
  Object.assign(new Blob([new Uint8Array(size).fill(65)], { type }), { name });

afterEach(async () => {
  await closeSoundsDatabase();
  memory.clear();
});

describe("custom sounds", () => {
  it("keeps an upload as a data URL and makes it the current sound of its kind", async () => {
    const record = await uploadCustomSound("tick", file("click.wav", 3, "audio/x-wav"));
    expect(record).toMatchObject({
      kind: "tick",
      mime: "audio/wav",
      name: "click.wav",
      dataUrl: "data:audio/wav;base64,QUFB",
    });
    expect(readSoundIndex()).toEqual({ tick: record.id });
    expect(await readCustomSound(record.id)).toEqual(record);
  });

  it("refuses a 2.5 MB file and keeps the previous sound", async () => {
    const first = await uploadCustomSound("win", file("win.mp3", 10));
    await expect(uploadCustomSound("win", file("huge.mp3", 2_500_000))).rejects.toMatchObject({
      textKey: "settings.media.soundTooLarge",
    });
    await expect(
      uploadCustomSound("win", file("doc.pdf", 10, "application/pdf")),
    ).rejects.toMatchObject({
      textKey: "settings.media.soundUnsupported",
    });
    expect(readSoundIndex()).toEqual({ win: first.id });
    expect(safeStorage.read(STORAGE_KEYS.soundsIndex)).toBe(JSON.stringify({ win: first.id }));
  });

  it("takes library sounds only over https and cuts their names", async () => {
    await expect(
      chooseLibrarySound("tick", { name: "x", url: "http://example.org/a.mp3", attribution: "A" }),
    ).rejects.toMatchObject({ textKey: "settings.media.soundInsecure" });
    const record = await chooseLibrarySound("tick", {
      name: "n".repeat(300),
      url: "https://example.org/a.mp3",
      attribution: "By A",
    });
    expect(record.name).toHaveLength(180);
    expect(record.url).toBe("https://example.org/a.mp3");
  });

  it("clears a kind, keeping a file other wheels still use", async () => {
    const shared = await uploadCustomSound("tick", file("a.ogg", 2));
    await clearCustomSound("tick", [shared.id]);
    expect(readSoundIndex()).toEqual({});
    expect(await readCustomSound(shared.id)).not.toBeNull();
    const own = await uploadCustomSound("tick", file("b.ogg", 2));
    await clearCustomSound("tick");
    expect(await readCustomSound(own.id)).toBeNull();
  });
});
