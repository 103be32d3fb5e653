export type ColorBlindMode = "none" | "deuteranopia" | "protanopia" | "tritanopia";

export const COLOR_BLIND_MODES: readonly ColorBlindMode[] = [
  "none",
  "deuteranopia",
  "protanopia",
  "tritanopia",
];

const ALPHA_ROW = "0 0 0 1 0";

/** Filter id and the rows of its 4 × 5 colour matrix for each simulated deficiency. */
export const COLOR_BLIND_FILTERS: Readonly<
  Record<Exclude<ColorBlindMode, "none">, { id: string; rows: readonly string[] }>
> = {
  deuteranopia: {
    id: "turnaki-cb-deutan",
    rows: ["0.625 0.375 0 0 0", "0.7 0.3 0 0 0", "0 0.3 0.7 0 0", ALPHA_ROW],
  },
  protanopia: {
    id: "turnaki-cb-protan",
    rows: ["0.567 0.433 0 0 0", "0.558 0.442 0 0 0", "0 0.242 0.758 0 0", ALPHA_ROW],
  },
  tritanopia: {
    id: "turnaki-cb-tritan",
    rows: ["0.95 0.05 0 0 0", "0 0.433 0.567 0 0", "0 0.475 0.525 0 0", ALPHA_ROW],
  },
};

export function isColorBlindMode(value: unknown): value is ColorBlindMode {
  return COLOR_BLIND_MODES.includes(value as ColorBlindMode);
}

/** Applies a matrix to an sRGB colour (0..255 channels), as the page filter does per pixel. */
export function simulateColorBlindness(
  mode: ColorBlindMode,
  [r, g, b]: readonly [number, number, number],
): [number, number, number] {
  if (mode === "none") return [r, g, b];
  const rows = COLOR_BLIND_FILTERS[mode].rows.slice(0, 3).map((row) => row.split(" ").map(Number));
  return rows.map((m) => Math.round(m[0]! * r + m[1]! * g + m[2]! * b)) as [number, number, number];
}

const SVG_HOST_ID = "turnaki-cb-filters";

/** The whole-page filter for `mode`: one hidden SVG holds the three matrices. */
export function applyColorBlindFilter(mode: ColorBlindMode, doc: Document = document): void {
  if (!doc.getElementById(SVG_HOST_ID)) {
    const ns = "http://www.w3.org/2000/svg";
    const svg = doc.createElementNS(ns, "svg");
    svg.setAttribute("id", SVG_HOST_ID);
    svg.setAttribute("aria-hidden", "true");
    svg.setAttribute("style", "position:absolute;width:0;height:0;overflow:hidden");
    for (const { id, rows } of Object.values(COLOR_BLIND_FILTERS)) {
      const filter = doc.createElementNS(ns, "filter");
      filter.setAttribute("id", id);
      filter.setAttribute("color-interpolation-filters", "sRGB");
      const matrix = doc.createElementNS(ns, "feColorMatrix");
      matrix.setAttribute("type", "matrix");
      matrix.setAttribute("values", rows.join(" "));
      filter.appendChild(matrix);
      svg.appendChild(filter);
    }
    doc.body.appendChild(svg);
  }
  doc.documentElement.style.filter = mode === "none" ? "" : `url(#${COLOR_BLIND_FILTERS[mode].id})`;
  doc.documentElement.dataset.colorBlind = mode;
}
