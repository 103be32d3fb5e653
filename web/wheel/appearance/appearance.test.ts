import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createDeferredStorage, STORAGE_KEYS } from "../../library";
import { QuotaStorage } from "../../library/testing/storageDouble";
import { createAppearanceStore, readAppearance } from "./appearanceStore";
import { simulateColorBlindness } from "./colorBlind";
import {
  normalizeBackgroundColor,
  pageBackgroundStyle,
  DEFAULT_PAGE_BACKGROUND,
} from "./pageBackground";
import {
  customPaletteId,
  normalizePaletteColor,
  normalizeSavedPalette,
  paletteDescriptionKey,
  resolvePalette,
} from "./palettes";
import { checkSoundUpload } from "./sounds/soundFiles";

describe("palettes", () => {
  it.each([
    ["rgb(300, 5, 16)", "#FF0510"],
    ["rgba(0, 128, 255, 0.5)", "#0080FF"],
    ["#abc", "#AABBCC"],
    ["#a1b2c3", "#A1B2C3"],
    ["teal", "#19D5FF"],
    ["#abcd", "#19D5FF"],
    [42, "#19D5FF"],
  ])("colour %s → %s", (input, expected) => {
    expect(normalizePaletteColor(input)).toBe(expected);
  });

  it.each([
    [{ id: "track-day", name: "Track Day", colors: [] }, "Festival Brights"],
    [{ id: "track-day", name: "My day", colors: [] }, "My day"],
    [{ id: "custom-x", name: "Track Day", colors: [] }, "Track Day"],
    [{ id: "custom-x", name: "  ", colors: [] }, "Untitled palette"],
  ])("saved palette %o reads as %s", (stored, name) => {
    expect(normalizeSavedPalette(stored)?.name).toBe(name);
  });

  it("always has six colours, missing ones from the brand palette", () => {
    expect(normalizeSavedPalette({ id: "c", name: "C", colors: ["#000", "red"] })?.colors).toEqual([
      "#000000",
      "#19D5FF",
      "#7C3AED",
      "#EC4899",
      "#FF4FA3",
      "#A78BFA",
    ]);
    expect(normalizeSavedPalette({ name: "no id" })).toBeNull();
  });

  it("resolves ids and names custom palettes", () => {
    expect(resolvePalette("neon-grid").colors[0]).toBe("#5B8CFF");
    expect(resolvePalette("nope").id).toBe("turnaki");
    expect(paletteDescriptionKey("custom-x")).toBe("palette.description.curated");
    expect(customPaletteId("  Team Colours! 2 ", 36 ** 3)).toBe("custom-team-colours-2-1000");
    expect(customPaletteId("***", 35)).toBe("custom-palette-z");
  });
});

describe("appearance preferences", () => {
  it.each([
    [null, {}],
    ["{nope", {}],
    [JSON.stringify({ state: { stageGlass: "no", streamTransparent: "yes" }, version: 3 }), {}],
    [
      JSON.stringify({
        state: { stageGlass: false, streamTransparent: true, colorBlindMode: "protanopia" },
        version: 3,
      }),
      { stageGlass: false, streamTransparent: true, colorBlindMode: "protanopia" },
    ],
    [JSON.stringify({ highContrast: true, colorBlindMode: "sepia" }), { highContrast: true }],
    [
      JSON.stringify({ state: { pageBackground: { type: "gradient", from: "#abc", to: "blue" } } }),
      { pageBackground: { ...DEFAULT_PAGE_BACKGROUND, type: "gradient", from: "#aabbcc" } },
    ],
  ])("%s", (text, changed) => {
    expect(readAppearance(text)).toEqual({
      pageBackground: DEFAULT_PAGE_BACKGROUND,
      highContrast: false,
      colorBlindMode: "none",
      streamTransparent: false,
      reduceMotion: false,
      stageGlass: true,
      ...changed,
    });
  });

  describe("store", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it("writes its envelope 450 ms after the last change and reads it back", () => {
      const backing = new QuotaStorage();
      const deferred = () =>
        createDeferredStorage({
          backing,
          debounceMs: 450,
          schedule: (f) => f(),
          bindLifecycle: false,
        });
      const store = createAppearanceStore(deferred());
      store.getState().setHighContrast(true);
      store
        .getState()
        .setPageBackground({ type: "image", imageUrl: "turnaki-asset://background/abc" });
      vi.advanceTimersByTime(449);
      expect(backing.getItem(STORAGE_KEYS.appearance)).toBeNull();
      vi.advanceTimersByTime(1);
      expect(JSON.parse(backing.getItem(STORAGE_KEYS.appearance)!).version).toBe(3);
      const again = createAppearanceStore(deferred()).getState();
      expect(again.highContrast).toBe(true);
      expect(again.pageBackground.imageUrl).toBe("turnaki-asset://background/abc");
      expect(again.pageBackground.color).toBe("#0A0E17");
    });
  });
});

describe("page background", () => {
  it.each([
    ["#ABC", "#aabbcc"],
    ["#A1b2C3", "#A1b2C3"],
    ["red", "#0A0E17"],
  ])("colour %s → %s", (input, expected) => {
    expect(normalizeBackgroundColor(input, "#0A0E17")).toBe(expected);
  });

  it("renders solid, gradient and image backgrounds", () => {
    const bg = { ...DEFAULT_PAGE_BACKGROUND, from: "#111111", to: "#222222" };
    expect(pageBackgroundStyle(bg)).toEqual({ background: "#0A0E17" });
    expect(pageBackgroundStyle({ ...bg, type: "gradient" })).toEqual({
      background: "linear-gradient(160deg, #111111, #222222)",
    });
    const image = pageBackgroundStyle({ ...bg, type: "image", imageUrl: "x" }, "blob:abc");
    expect(image.backgroundImage).toBe(
      'linear-gradient(180deg, rgba(8, 12, 22, 0.35), rgba(8, 12, 22, 0.62)), url("blob:abc")',
    );
    expect(image.backgroundSize).toBe("cover");
  });
});

describe("colour-blind simulation", () => {
  it.each([
    ["deuteranopia", [255, 0, 0], [159, 179, 0]],
    ["protanopia", [0, 255, 0], [110, 113, 62]],
    ["tritanopia", [0, 0, 255], [0, 145, 134]],
    ["none", [1, 2, 3], [1, 2, 3]],
  ] as const)("%s maps %o to %o", (mode, rgb, out) => {
    expect(simulateColorBlindness(mode, rgb)).toEqual(out);
  });
});

describe("custom sound uploads", () => {
  it.each([
    [
      { name: "tick.MP3", type: "", size: 10 },
      { ok: true, mime: "audio/mpeg" },
    ],
    [
      { name: "win.opus", type: "", size: 10 },
      { ok: true, mime: "audio/ogg" },
    ],
    [
      { name: "clip", type: "audio/x-wav", size: 10 },
      { ok: true, mime: "audio/wav" },
    ],
    [
      { name: "ding.aif", type: "", size: 10 },
      { ok: true, mime: "audio/aiff" },
    ],
    [
      { name: "notes.txt", type: "text/plain", size: 10 },
      { ok: false, errorKey: "settings.media.soundUnsupported" },
    ],
    [
      { name: "big.mp3", type: "audio/mpeg", size: 2_500_000 },
      { ok: false, errorKey: "settings.media.soundTooLarge" },
    ],
    [
      { name: "edge.mp3", type: "audio/mpeg", size: 2_000_000 },
      { ok: true, mime: "audio/mpeg" },
    ],
  ])("%o", (file, verdict) => {
    expect(checkSoundUpload(file)).toEqual(verdict);
  });
});
