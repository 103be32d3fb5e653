/** A saved or built-in set of six slice colours. */
export interface Palette {
  readonly id: string;
  readonly name: string;
  readonly colors: readonly string[];
}

export const PALETTE_SIZE = 6;
export const BRAND_PALETTE_ID = "turnaki";
export const FALLBACK_PALETTE_COLOR = "#19D5FF";

export const BUILT_IN_PALETTES: readonly Palette[] = [
  { id: "turnaki", name: "Turnaki", colors: ["#19D5FF", "#246BFE", "#7C3AED", "#EC4899", "#FF4FA3", "#A78BFA"] },
  { id: "forza-night", name: "Neon Pulse", colors: ["#00D4FF", "#2563EB", "#7C3AED", "#F43F5E", "#F97316", "#FACC15"] },
  { id: "track-day", name: "Festival Brights", colors: ["#DC2626", "#F97316", "#FACC15", "#22C55E", "#06B6D4", "#1E293B"] },
  { id: "carbon-fiber", name: "Slate Signal", colors: ["#F8FAFC", "#94A3B8", "#475569", "#0F172A", "#38BDF8", "#22C55E"] },
  { id: "arcade", name: "Arcade", colors: ["#FF2E88", "#FFB703", "#14F195", "#00D4FF", "#8B5CF6", "#F472B6"] },
  { id: "garage", name: "Colour Wheel", colors: ["#EF4444", "#F97316", "#FACC15", "#84CC16", "#14B8A6", "#3B82F6"] },
  { id: "ice-rally", name: "Frost Bloom", colors: ["#F0F9FF", "#BAE6FD", "#38BDF8", "#60A5FA", "#818CF8", "#E879F9"] },
  { id: "pit-wall", name: "Paper Signal", colors: ["#F8FAFC", "#CBD5E1", "#64748B", "#0F172A", "#22C55E", "#F43F5E"] },
  { id: "heat-map", name: "Heat Map", colors: ["#991B1B", "#DC2626", "#EA580C", "#FACC15", "#65A30D", "#0891B2"] },
  { id: "synth", name: "Synth Glow", colors: ["#2DD4BF", "#22D3EE", "#60A5FA", "#C084FC", "#F472B6", "#FBBF24"] },
  { id: "mono-pop", name: "Mono Pop", colors: ["#F8FAFC", "#CBD5E1", "#64748B", "#0F172A", "#22D3EE", "#F472B6"] },
  { id: "racer", name: "Signal Pop", colors: ["#DC2626", "#F43F5E", "#F97316", "#FACC15", "#0EA5E9", "#111827"] },
  { id: "forest-run", name: "Forest Run", colors: ["#052E16", "#166534", "#22C55E", "#84CC16", "#FACC15", "#D9F99D"] },
  { id: "midnight-lux", name: "Midnight Lux", colors: ["#020617", "#111827", "#4338CA", "#7C3AED", "#D946EF", "#FDE68A"] },
  { id: "sunset-drive", name: "Sunset Glow", colors: ["#7F1D1D", "#E11D48", "#F97316", "#FDBA74", "#FDE047", "#7C2D12"] },
  { id: "ocean-lap", name: "Ocean Glass", colors: ["#082F49", "#075985", "#0891B2", "#22D3EE", "#67E8F9", "#ECFEFF"] },
];

/** Kept only so older templates and wheels that name it still resolve. */
const NEON_GRID: Palette = {
  id: "neon-grid",
  name: "Neon Grid",
  colors: ["#5B8CFF", "#28D7E8", "#4ADE80", "#FACC15", "#FB7185", "#A78BFA"],
};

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
  if (id === NEON_GRID.id) return NEON_GRID;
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
    const numbers = rgb[1]!.split(/[\s,/]+/).filter(Boolean).slice(0, 3).map(Number);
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
export function normalizePalette(value: unknown): Palette | null {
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
