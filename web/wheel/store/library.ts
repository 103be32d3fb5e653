import {
  BRAND_COLORS,
  BRAND_PALETTE_ID,
  isObject,
  isWheelShaped,
  newWheel,
  normalizeWheel,
  TitleIndex,
  takeWheelTitle,
  type SavedPalette,
  type Wheel,
} from "../documents";

export type SpinMode = "wheel" | "slots";

/** The part of the wheel library that is stored on the device. */
export interface PersistedWheelLibrary {
  readonly wheels: readonly Wheel[];
  readonly palettes: readonly SavedPalette[];
  readonly activeWheelId: string;
  readonly rightPanelOpen: boolean;
  readonly multiView: boolean;
  readonly spinMode: SpinMode;
}

export const DEFAULT_WHEEL_TITLE = "New wheel";
export const BRAND_SAVED_PALETTE: SavedPalette = {
  id: BRAND_PALETTE_ID,
  name: "Turnaki",
  colors: BRAND_COLORS,
};

export function defaultLibrary(): PersistedWheelLibrary {
  const wheel = newWheel(DEFAULT_WHEEL_TITLE, []);
  return {
    wheels: [wheel],
    palettes: [BRAND_SAVED_PALETTE],
    activeWheelId: wheel.id,
    rightPanelOpen: true,
    multiView: false,
    spinMode: "wheel",
  };
}

/** A saved palette always has six colours; missing ones come from the brand palette. */
export function normalizePalette(value: unknown): SavedPalette | undefined {
  if (!isObject(value) || typeof value.id !== "string" || value.id === "") return undefined;
  const given = Array.isArray(value.colors) ? value.colors : [];
  const colors = BRAND_COLORS.map((brand, i) => {
    const c = given[i];
    return typeof c === "string" && c !== "" ? c : brand;
  });
  const name = typeof value.name === "string" && value.name.trim() !== "" ? value.name : "";
  return { id: value.id, name: name || "Untitled palette", colors };
}

/** Titles made unique in list order: a later "Quiz" next to an earlier one becomes "Quiz 2". */
function withUniqueTitles(wheels: readonly Wheel[]): Wheel[] {
  const taken = new TitleIndex();
  return wheels.map((wheel) => {
    const title = takeWheelTitle(taken, wheel.title);
    return title === wheel.title ? wheel : { ...wheel, title };
  });
}

/**
 * Reads a stored or received library leniently: wheels that fail the structural check are
 * skipped, and when none is left the defaults stand. Never throws.
 */
export function normalizeWheelLibrary(value: unknown): PersistedWheelLibrary {
  const fallback = defaultLibrary();
  if (!isObject(value)) return fallback;
  const wheels = Array.isArray(value.wheels)
    ? value.wheels.filter(isWheelShaped).map(normalizeWheel)
    : [];
  const palettes = Array.isArray(value.palettes)
    ? value.palettes.map(normalizePalette).filter((p): p is SavedPalette => p !== undefined)
    : [];
  const list = wheels.length > 0 ? withUniqueTitles(wheels) : fallback.wheels;
  const active =
    typeof value.activeWheelId === "string" && list.some((w) => w.id === value.activeWheelId)
      ? value.activeWheelId
      : (list[0] as Wheel).id;
  return {
    wheels: list,
    palettes: palettes.length > 0 ? palettes : fallback.palettes,
    activeWheelId: active,
    rightPanelOpen: value.rightPanelOpen !== false,
    multiView: value.multiView === true,
    spinMode: value.spinMode === "slots" ? "slots" : "wheel",
  };
}
