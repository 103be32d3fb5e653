// Weights as the draw divides them: integers of at least 1, so the wheel's slices, the odds strip
// and the draw all agree exactly.

export const WEIGHT_SCALE = 1000;
export const MAX_ENTRY_WEIGHT = 999;

export function scaledWeight(weight: unknown, weighted = true): number {
  if (!weighted) return 1;
  if (weight === undefined || weight === null) return WEIGHT_SCALE;
  const w = Number(weight);
  if (!Number.isFinite(w) || w <= 0) return 1;
  // Math.round goes to the nearest integer with halves upward, on the exact double product.
  return Math.max(1, Math.round(w * WEIGHT_SCALE));
}

/** The stored weight of an entry: a finite number above 0, capped at 999; anything else is 1. */
export function entryWeight(weight: unknown): number {
  if (typeof weight !== "number" || !Number.isFinite(weight) || weight <= 0) return 1;
  return Math.min(MAX_ENTRY_WEIGHT, weight);
}
