import { isEligible, scaledWeight } from "../../engine";
import type { WheelEntry } from "../documents";
import { TAU, mod2pi, POINTER_ANGLE } from "./physics";

export const FALLBACK_SLICE_COLOR = "#6366F1";

export interface WheelSlice {
  readonly text: string;
  readonly color: string;
  readonly entry: WheelEntry;
  /** Position in the full entry list. */
  readonly entryIndex: number;
  readonly weight: number;
  readonly startAngle: number;
  readonly endAngle: number;
}

/** One slice per eligible entry, sized by the same scaled weight the draw uses. */
export function wheelSlices(
  entries: readonly WheelEntry[],
  colors: readonly string[],
  weighted: boolean,
): WheelSlice[] {
  // Two plain passes (total, then slices): a 100,000-entry wheel is sliced in a few ms.
  let total = 0;
  let count = 0;
  for (const entry of entries) {
    if (!isEligible(entry)) continue;
    total += weighted ? scaledWeight(entry.weight) : 1;
    count++;
  }
  const slices: WheelSlice[] = [];
  let start = 0;
  for (let entryIndex = 0; entryIndex < entries.length; entryIndex++) {
    const entry = entries[entryIndex] as WheelEntry;
    if (!isEligible(entry)) continue;
    const i = slices.length;
    const weight = weighted ? scaledWeight(entry.weight) : 1;
    const sweep = total > 0 ? (weight / total) * TAU : TAU / count;
    const end = i === count - 1 ? TAU : start + sweep;
    slices.push({
      text: entry.text,
      color:
        entry.color ??
        (colors.length > 0 ? (colors[i % colors.length] as string) : FALLBACK_SLICE_COLOR),
      entry,
      entryIndex,
      weight,
      startAngle: start,
      endAngle: end,
    });
    start = end;
  }
  return slices;
}

/** Index of the slice holding wheel-local angle `angle`, by binary search; the last when none. */
export function sliceIndexAtAngle(slices: readonly WheelSlice[], angle: number): number {
  const a = mod2pi(angle);
  let lo = 0;
  let hi = slices.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if ((slices[mid] as WheelSlice).endAngle <= a) lo = mid + 1;
    else hi = mid;
  }
  const found = slices[lo];
  return found && a >= found.startAngle && a < found.endAngle ? lo : slices.length - 1;
}

/** The slice under the pointer when the wheel is turned by `rotation`. */
export function sliceIndexAtPointer(slices: readonly WheelSlice[], rotation: number): number {
  return sliceIndexAtAngle(slices, POINTER_ANGLE - rotation);
}

export function sliceCentre(slice: WheelSlice): number {
  return (slice.startAngle + slice.endAngle) / 2;
}

/** The slice of a winner: by id and text when given an entry, else the first with that text. */
export function findTargetSlice(
  slices: readonly WheelSlice[],
  target: string | { readonly id: string; readonly text: string },
): WheelSlice | undefined {
  if (typeof target === "string") return slices.find((s) => s.text === target);
  return slices.find((s) => s.entry.id === target.id && s.text === target.text);
}

/** A filled wedge of the wheel image: one slice, or a run of neighbours too thin to tell apart. */
export interface DrawnWedge {
  readonly startAngle: number;
  readonly endAngle: number;
  readonly color: string;
}

/** Most wedges the wheel image is painted with; beyond this, neighbours share a wedge. */
export const MAX_DRAWN_WEDGES = 2048;

/**
 * The wedges the wheel image is painted with. Up to `limit` slices, one wedge per slice. Above
 * it, neighbouring slices are joined until a wedge spans at least a `limit`-th of the circle
 * (each wedge then takes the colour of the slice in its middle): a 100,000-slice wheel shows the
 * same picture from a bounded number of fills. Slices themselves are untouched, so the pointer,
 * ticks and landing still use every slice.
 */
export function drawnWedges(
  slices: readonly WheelSlice[],
  limit = MAX_DRAWN_WEDGES,
): readonly DrawnWedge[] {
  if (slices.length <= limit) return slices;
  const minSweep = TAU / limit;
  const wedges: DrawnWedge[] = [];
  let first = 0;
  while (first < slices.length) {
    const start = (slices[first] as WheelSlice).startAngle;
    let last = first;
    while (last + 1 < slices.length && (slices[last] as WheelSlice).endAngle - start < minSweep) {
      last++;
    }
    const middle = slices[(first + last) >> 1] as WheelSlice;
    wedges.push({
      startAngle: start,
      endAngle: (slices[last] as WheelSlice).endAngle,
      color: middle.color,
    });
    first = last + 1;
  }
  return wedges;
}
