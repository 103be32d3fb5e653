import { BUILT_IN_PALETTES, paletteColors } from "../documents";

/** A saved or built-in set of six slice colours. */
export type Palette = (typeof BUILT_IN_PALETTES)[number];

export const PALETTE_SIZE = 6;
export const FALLBACK_PALETTE_COLOR = "#19D5FF";

const FORMER_NAMES: Readonly<Record<string, string>> = {
  "forza-night": "Forza Night",
  "track-day": "Track Day",
  "carbon-fiber": "Carbon Fiber",
  garage: "Garage",
  "ice-rally": "Ice Rally",
  "pit-wall": "Pit Wall",
  synth: "Synth",
  racer: "Racer",
  "sunset-drive": "Sunset Drive",
  "ocean-lap": "Ocean Lap",
};

export const BRAND_PALETTE: Palette = BUILT_IN_PALETTES[0]!;

export function builtInPalette(id: string): Palette | undefined {
  return BUILT_IN_PALETTES.find((palette) => palette.id === id);
}

/** A palette by id: built-ins and the former Neon Grid; anything else is the brand palette. */
export function resolvePalette(id: string | undefined): Palette {
  if (id === "neon-grid") return { id, name: "Neon Grid", colors: paletteColors(id) };
  return (id && builtInPalette(id)) || BRAND_PALETTE;
}

/** The text key of a palette's description in the palette studio. */
export function paletteDescriptionKey(id: string): string {
  return builtInPalette(id) ? `palette.description.${id}` : "palette.description.curated";
}

const clampByte = (n: number) => Math.min(255, Math.max(0, Math.round(n)));
const hex2 = (n: number) => clampByte(n).toString(16).padStart(2, "0").toUpperCase();

/** #RRGGBB upper-cased; #RGB expanded; rgb()/rgba() from its first three numbers; else brand cyan. */
export function normalizePaletteColor(value: unknown): string {
  if (typeof value !== "string") return FALLBACK_PALETTE_COLOR;
  const text = value.trim();
  if (/^#[0-9a-f]{6}$/i.test(text)) return text.toUpperCase();
  if (/^#[0-9a-f]{3}$/i.test(text)) {
    return ("#" + [...text.slice(1)].map((c) => c + c).join("")).toUpperCase();
  }
  const rgb = /^rgba?\(([^)]*)\)$/i.exec(text);
  if (rgb) {
    const numbers = rgb[1]!
      .split(/[\s,/]+/)
      .filter(Boolean)
      .slice(0, 3)
      .map(Number);
    if (numbers.length === 3 && numbers.every((n) => Number.isFinite(n))) {
      return "#" + numbers.map(hex2).join("");
    }
  }
  return FALLBACK_PALETTE_COLOR;
}

/** Six normalised colours; missing ones come from the brand palette, position by position. */
export function normalizePaletteColors(colors: unknown): string[] {
  const list = Array.isArray(colors) ? colors : [];
  return BRAND_PALETTE.colors.map((brand, i) =>
    i < list.length ? normalizePaletteColor(list[i]) : brand,
  );
}

/** A stored palette read leniently: current names for renamed built-ins, six colours, a name. */
export function normalizeSavedPalette(value: unknown): Palette | null {
  if (!value || typeof value !== "object") return null;
  const record = value as { id?: unknown; name?: unknown; colors?: unknown };
  if (typeof record.id !== "string" || !record.id) return null;
  let name = typeof record.name === "string" ? record.name.trim() : "";
  const builtIn = builtInPalette(record.id);
  if (builtIn && FORMER_NAMES[record.id] === name) name = builtIn.name;
  return {
    id: record.id,
    name: name || "Untitled palette",
    colors: normalizePaletteColors(record.colors),
  };
}

/** "custom-" + a slug of the name + "-" + the time in base 36. */
export function customPaletteId(name: string, now = Date.now()): string {
  const slug =
    name
      .toLowerCase()
      .replace(/[^a-z0-9]+/g, "-")
      .replace(/^-+|-+$/g, "") || "palette";
  return `custom-${slug}-${now.toString(36)}`;
}

/** The palette studio's preview: a conic gradient of the six colours. */
export function palettePreviewCss(colors: readonly string[]): string {
  const step = 360 / colors.length;
  const stops = colors.map((color, i) => `${color} ${i * step}deg ${(i + 1) * step}deg`);
  return `conic-gradient(${stops.join(", ")})`;
}
