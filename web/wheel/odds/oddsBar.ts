import { FALLBACK_SLICE_COLOR, type OddsSummary } from "./oddsFor";

export const MAX_BAR_SEGMENTS = 240;

export type OddsBar =
  | { readonly kind: "segments"; readonly segments: OddsSummary["slices"] }
  | { readonly kind: "gradient"; readonly css: string };

/** One segment per slice; past 240 slices, a gradient through the palette instead. */
export function oddsBar(summary: OddsSummary, palette: readonly string[]): OddsBar {
  if (summary.slices.length <= MAX_BAR_SEGMENTS) {
    return { kind: "segments", segments: summary.slices };
  }
  const stops = Math.max(2, palette.length);
  const colors = Array.from({ length: stops }, (_, i) =>
    palette.length > 1 ? palette[i % palette.length]! : (palette[0] ?? FALLBACK_SLICE_COLOR),
  );
  if (palette.length === 1) colors[1] = FALLBACK_SLICE_COLOR;
  return { kind: "gradient", css: `linear-gradient(90deg, ${colors.join(", ")})` };
}
