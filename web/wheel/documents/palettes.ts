/** The brand palette: the colours of every new wheel unless another palette is chosen. */
export const BRAND_PALETTE_ID = "turnaki";
export const BRAND_COLORS: readonly string[] = [
  "#19D5FF",
  "#246BFE",
  "#7C3AED",
  "#EC4899",
  "#FF4FA3",
  "#A78BFA",
];

export interface BuiltInPalette {
  readonly id: string;
  readonly name: string;
  readonly colors: readonly string[];
}

const table: ReadonlyArray<readonly [string, string, string]> = [
  ["turnaki", "Turnaki", "#19D5FF #246BFE #7C3AED #EC4899 #FF4FA3 #A78BFA"],
  ["forza-night", "Neon Pulse", "#00D4FF #2563EB #7C3AED #F43F5E #F97316 #FACC15"],
  ["track-day", "Festival Brights", "#DC2626 #F97316 #FACC15 #22C55E #06B6D4 #1E293B"],
  ["carbon-fiber", "Slate Signal", "#F8FAFC #94A3B8 #475569 #0F172A #38BDF8 #22C55E"],
  ["arcade", "Arcade", "#FF2E88 #FFB703 #14F195 #00D4FF #8B5CF6 #F472B6"],
  ["garage", "Colour Wheel", "#EF4444 #F97316 #FACC15 #84CC16 #14B8A6 #3B82F6"],
  ["ice-rally", "Frost Bloom", "#F0F9FF #BAE6FD #38BDF8 #60A5FA #818CF8 #E879F9"],
  ["pit-wall", "Paper Signal", "#F8FAFC #CBD5E1 #64748B #0F172A #22C55E #F43F5E"],
  ["heat-map", "Heat Map", "#991B1B #DC2626 #EA580C #FACC15 #65A30D #0891B2"],
  ["synth", "Synth Glow", "#2DD4BF #22D3EE #60A5FA #C084FC #F472B6 #FBBF24"],
  ["mono-pop", "Mono Pop", "#F8FAFC #CBD5E1 #64748B #0F172A #22D3EE #F472B6"],
  ["racer", "Signal Pop", "#DC2626 #F43F5E #F97316 #FACC15 #0EA5E9 #111827"],
  ["forest-run", "Forest Run", "#052E16 #166534 #22C55E #84CC16 #FACC15 #D9F99D"],
  ["midnight-lux", "Midnight Lux", "#020617 #111827 #4338CA #7C3AED #D946EF #FDE68A"],
  ["sunset-drive", "Sunset Glow", "#7F1D1D #E11D48 #F97316 #FDBA74 #FDE047 #7C2D12"],
  ["ocean-lap", "Ocean Glass", "#082F49 #075985 #0891B2 #22D3EE #67E8F9 #ECFEFF"],
];

export const BUILT_IN_PALETTES: readonly BuiltInPalette[] = table.map(([id, name, colors]) => ({
  id,
  name,
  colors: colors.split(" "),
}));

/** Retired from the menu but still resolvable for older templates and wheels. */
const NEON_GRID: BuiltInPalette = {
  id: "neon-grid",
  name: "Neon Grid",
  colors: ["#5B8CFF", "#28D7E8", "#4ADE80", "#FACC15", "#FB7185", "#A78BFA"],
};

/** The colours of a palette id; unknown ids resolve to the brand palette. */
export function paletteColors(id: string | undefined): readonly string[] {
  if (id === NEON_GRID.id) return NEON_GRID.colors;
  return BUILT_IN_PALETTES.find((p) => p.id === id)?.colors ?? BRAND_COLORS;
}
