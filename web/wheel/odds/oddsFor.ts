import { scaledWeight } from "../../engine";

/** The parts of a wheel the odds read; a full wheel document fits. */
export interface OddsWheel {
  readonly entries: ReadonlyArray<{
    readonly id: string;
    readonly enabled?: boolean;
    readonly weight?: number;
    readonly color?: string;
  }>;
  readonly settings: {
    readonly weightedEntries?: boolean;
    readonly colorPalette?: readonly string[];
  };
}

export interface OddsSlice {
  readonly id: string;
  readonly color: string;
  readonly share: number;
}

export type OddsSummary =
  | { readonly kind: "empty"; readonly slices: readonly [] }
  | {
      readonly kind: "equal";
      readonly count: number;
      readonly share: number;
      readonly slices: readonly OddsSlice[];
    }
  | {
      readonly kind: "weighted";
      readonly count: number;
      readonly min: number;
      readonly max: number;
      readonly slices: readonly OddsSlice[];
    };

export const FALLBACK_SLICE_COLOR = "#6366F1";

/**
 * Each entry's chance, from the same scaled weights as the draw and the slices. Entries count
 * unless switched off; a blank text still counts here although the draw never picks it.
 */
export function oddsFor(wheel: OddsWheel): OddsSummary {
  // Plain loops and no spread of the shares: a 100,000-entry wheel is summed in a few ms (and
  // Math.min(...shares) would overflow the stack there).
  const weighted = wheel.settings.weightedEntries === true;
  const counted: Array<OddsWheel["entries"][number]> = [];
  const weights: number[] = [];
  let total = 0;
  for (const entry of wheel.entries) {
    if (entry.enabled === false) continue;
    const w = scaledWeight(entry.weight, weighted);
    counted.push(entry);
    weights.push(w);
    total += w;
  }
  if (counted.length < 2) return { kind: "empty", slices: [] };
  const palette = wheel.settings.colorPalette ?? [];
  const first = weights[0]!;
  let equal = true;
  let min = Infinity;
  let max = -Infinity;
  const slices: OddsSlice[] = new Array(counted.length);
  for (let i = 0; i < counted.length; i++) {
    const entry = counted[i]!;
    const w = weights[i]!;
    const share = w / total;
    if (w !== first) equal = false;
    if (share < min) min = share;
    if (share > max) max = share;
    slices[i] = {
      id: entry.id,
      color: entry.color || (palette.length ? palette[i % palette.length]! : FALLBACK_SLICE_COLOR),
      share,
    };
  }
  if (equal) return { kind: "equal", count: counted.length, share: 1 / counted.length, slices };
  return { kind: "weighted", count: counted.length, min, max, slices };
}

/** The replay inputs kept with a history entry, as far as the odds need them. */
export interface OddsRecordInputs {
  readonly entries: ReadonlyArray<{
    readonly id: string;
    readonly text: string;
    readonly weight?: number;
    readonly enabled?: boolean;
  }>;
  readonly weighted?: boolean;
  readonly winnerCount?: number;
}

export type RecordedOdds =
  | { readonly kind: "unknown" }
  | { readonly kind: "equal"; readonly count: number }
  | { readonly kind: "weighted"; readonly count: number; readonly share: number };

/** The chance a recorded single-winner spin gave its winner, for the result's meta line. */
export function recordedResultOdds(
  inputs: OddsRecordInputs | undefined | null,
  winner: { readonly winnerEntryId?: string; readonly winnerText: string },
): RecordedOdds {
  if (!inputs || inputs.winnerCount !== 1) return { kind: "unknown" };
  const enabled = inputs.entries.filter((entry) => entry.enabled !== false);
  if (enabled.length === 0) return { kind: "unknown" };
  const weights = enabled.map((entry) => scaledWeight(entry.weight, inputs.weighted === true));
  if (weights.every((w) => w === weights[0])) return { kind: "equal", count: enabled.length };
  const index = winner.winnerEntryId
    ? enabled.findIndex((entry) => entry.id === winner.winnerEntryId)
    : enabled.findIndex((entry) => entry.text === winner.winnerText);
  if (index < 0) return { kind: "unknown" };
  const total = weights.reduce((sum, w) => sum + w, 0);
  return { kind: "weighted", count: enabled.length, share: weights[index]! / total };
}
