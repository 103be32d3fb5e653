// The share card's fixed choices: formats, colour sets and wallpaper designs.

export type CardFormatId = "square" | "story" | "landscape";
export type CardPaletteId = "turnaki" | "candy" | "mint" | "royal" | "ember" | "ocean" | "mono";
export type CardPresetId =
  | "aurora"
  | "neon"
  | "paper"
  | "gold"
  | "bubbles"
  | "grid"
  | "ocean"
  | "sunset"
  | "cosmic"
  | "velvet"
  | "chalk"
  | "pixel";

export interface CardFormat {
  readonly id: CardFormatId;
  readonly width: number;
  readonly height: number;
  readonly labelKey: string;
}

export const CARD_FORMATS: readonly CardFormat[] = [
  { id: "square", width: 1080, height: 1080, labelKey: "shareCard.formatSquare" },
  { id: "story", width: 1080, height: 1920, labelKey: "shareCard.formatStory" },
  { id: "landscape", width: 1600, height: 900, labelKey: "shareCard.formatWide" },
];

/** Colours c0..c3: three accents and the dark base. */
export type CardColours = readonly [string, string, string, string];

export const CARD_PALETTES: Readonly<Record<CardPaletteId, CardColours>> = {
  turnaki: ["#22D3EE", "#6366F1", "#E879F9", "#0A0E17"],
  candy: ["#67E8F9", "#FB7185", "#F0ABFC", "#161326"],
  mint: ["#5EEAD4", "#34D399", "#A7F3D0", "#071713"],
  royal: ["#FBBF24", "#7C3AED", "#FDE68A", "#130B2A"],
  ember: ["#FB7185", "#F97316", "#FDE68A", "#170B10"],
  ocean: ["#38BDF8", "#2DD4BF", "#A5F3FC", "#061522"],
  mono: ["#F8FAFC", "#94A3B8", "#475569", "#070A12"],
};

export const CARD_PALETTE_IDS = Object.keys(CARD_PALETTES) as CardPaletteId[];

/** Each design's swatch colour in the designer. */
export const CARD_PRESETS: Readonly<Record<CardPresetId, string>> = {
  aurora: "#22D3EE",
  neon: "#F472B6",
  paper: "#FDE68A",
  gold: "#FBBF24",
  bubbles: "#E879F9",
  grid: "#60A5FA",
  ocean: "#2DD4BF",
  sunset: "#FB7185",
  cosmic: "#A78BFA",
  velvet: "#F43F5E",
  chalk: "#5EEAD4",
  pixel: "#38BDF8",
};

export const CARD_PRESET_IDS = Object.keys(CARD_PRESETS) as CardPresetId[];

export interface CardSettings {
  readonly preset: CardPresetId;
  readonly paletteId: CardPaletteId;
  readonly format: CardFormatId;
  readonly showWheel: boolean;
  readonly showDetails: boolean;
  readonly showFooter: boolean;
  readonly softGlass: boolean;
  /** 0 to 100. */
  readonly texture: number;
  /** 0 to 100. */
  readonly glow: number;
}

export const DEFAULT_CARD_SETTINGS: CardSettings = {
  preset: "aurora",
  paletteId: "turnaki",
  format: "square",
  showWheel: true,
  showDetails: true,
  showFooter: true,
  softGlass: true,
  texture: 42,
  glow: 62,
};

export function cardFormat(id: CardFormatId): CardFormat {
  return CARD_FORMATS.find((f) => f.id === id) ?? CARD_FORMATS[0]!;
}
