import { createStore, type StoreApi } from "zustand/vanilla";
import { useStore } from "zustand";
import { STORAGE_KEYS, studioWriters, type DeferredStorage } from "../../library";
import { markReduceMotion } from "../../base";
import type { PageBackground } from "../documents";
import { isColorBlindMode, type ColorBlindMode } from "./colorBlind";
import { DEFAULT_PAGE_BACKGROUND, normalizePageBackground } from "./pageBackground";

export const APPEARANCE_VERSION = 3;

export interface AppearancePreferences {
  readonly pageBackground: PageBackground;
  readonly highContrast: boolean;
  readonly colorBlindMode: ColorBlindMode;
  readonly streamTransparent: boolean;
  readonly reduceMotion: boolean;
  readonly stageGlass: boolean;
}

export interface AppearanceState extends AppearancePreferences {
  setPageBackground(patch: Partial<PageBackground>): void;
  resetPageBackground(): void;
  setHighContrast(on: boolean): void;
  setColorBlindMode(mode: ColorBlindMode): void;
  setStreamTransparent(on: boolean): void;
  setReduceMotion(on: boolean): void;
  setStageGlass(on: boolean): void;
}

export const DEFAULT_APPEARANCE: AppearancePreferences = {
  pageBackground: DEFAULT_PAGE_BACKGROUND,
  highContrast: false,
  colorBlindMode: "none",
  streamTransparent: false,
  reduceMotion: false,
  stageGlass: true,
};

/** Reads the stored envelope field by field; anything unreadable keeps its default. */
export function readAppearance(text: string | null): AppearancePreferences {
  if (!text) return DEFAULT_APPEARANCE;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return DEFAULT_APPEARANCE;
  }
  const envelope = parsed && typeof parsed === "object" ? (parsed as Record<string, unknown>) : {};
  // Older releases stored the fields at the top level rather than under `state`.
  const s = (
    envelope.state && typeof envelope.state === "object" ? envelope.state : envelope
  ) as Record<string, unknown>;
  return {
    pageBackground:
      s.pageBackground === undefined
        ? DEFAULT_PAGE_BACKGROUND
        : normalizePageBackground(s.pageBackground),
    highContrast: s.highContrast === true,
    colorBlindMode: isColorBlindMode(s.colorBlindMode) ? s.colorBlindMode : "none",
    streamTransparent: s.streamTransparent === true,
    reduceMotion: s.reduceMotion === true,
    stageGlass: s.stageGlass !== false,
  };
}

export function appearanceText(preferences: AppearancePreferences): string {
  const {
    pageBackground,
    highContrast,
    colorBlindMode,
    streamTransparent,
    reduceMotion,
    stageGlass,
  } = preferences;
  return JSON.stringify({
    state: {
      pageBackground,
      highContrast,
      colorBlindMode,
      streamTransparent,
      reduceMotion,
      stageGlass,
    },
    version: APPEARANCE_VERSION,
  });
}

/** The appearance store over `storage`; the only writer of `turnaki:appearance:v1`. */
export function createAppearanceStore(storage: DeferredStorage): StoreApi<AppearanceState> {
  const store = createStore<AppearanceState>()((set, get) => ({
    ...readAppearance(storage.getItem(STORAGE_KEYS.appearance)),
    setPageBackground: (patch) =>
      set({ pageBackground: normalizePageBackground({ ...get().pageBackground, ...patch }) }),
    resetPageBackground: () => set({ pageBackground: DEFAULT_PAGE_BACKGROUND }),
    setHighContrast: (highContrast) => set({ highContrast }),
    setColorBlindMode: (mode) => set({ colorBlindMode: isColorBlindMode(mode) ? mode : "none" }),
    setStreamTransparent: (streamTransparent) => set({ streamTransparent }),
    setReduceMotion: (reduceMotion) => set({ reduceMotion }),
    setStageGlass: (stageGlass) => set({ stageGlass }),
  }));
  markReduceMotion(store.getState().reduceMotion);
  store.subscribe((state, before) => {
    storage.setItem(STORAGE_KEYS.appearance, appearanceText(state));
    if (state.reduceMotion !== before.reduceMotion) markReduceMotion(state.reduceMotion);
  });
  return store;
}

let appearanceStore: StoreApi<AppearanceState> | undefined;

/** The page's appearance store, created (and its key read) on first use. */
export function appearanceStoreApi(): StoreApi<AppearanceState> {
  appearanceStore ??= createAppearanceStore(studioWriters().appearance);
  return appearanceStore;
}

export function useAppearance<T>(select: (state: AppearanceState) => T): T {
  return useStore(appearanceStoreApi(), select);
}

const systemPrefersReducedMotion = (): boolean =>
  typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;

/** True when the user turned motion down here or in the system settings. */
export function prefersReducedMotion(): boolean {
  return appearanceStoreApi().getState().reduceMotion || systemPrefersReducedMotion();
}
