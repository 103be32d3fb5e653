/** Sizes of the wheel's parts for a square view of `size` CSS pixels. */
export interface WheelGeometry {
  readonly size: number;
  readonly centre: number;
  /** Radius of the slices (K). */
  readonly radius: number;
  /** Width of the rim around them (Y). */
  readonly rim: number;
  readonly hubDiameter: number;
  readonly pointerWidth: number;
  readonly pointerHeight: number;
}

export const DEFAULT_VIEW_SIZE = 560;

export function wheelGeometry(size: number): WheelGeometry {
  const radius = size / 2 - 18;
  const pointerWidth = Math.round(Math.max(22, Math.min(38, 0.12 * radius)));
  return {
    size,
    centre: size / 2,
    radius,
    rim: Math.min(12, Math.max(6, 0.045 * radius)),
    hubDiameter: Math.round(Math.max(40, Math.min(132, 0.4 * radius))),
    pointerWidth,
    pointerHeight: Math.round(1.55 * pointerWidth),
  };
}

/** The device pixel ratio the canvas is drawn at, capped at 2. */
export function canvasPixelRatio(): number {
  const ratio = typeof window === "undefined" ? 1 : window.devicePixelRatio || 1;
  return Math.min(2, Math.max(1, ratio));
}
