// The four draw operations. Each runs on its own stream under its own domain, so one witness
// never gives correlated results across operations.
import { freshWitness } from "./entropy";
import { lengthPrefixedJoin } from "./join";
import {
  isEligible,
  normalizeSampleSize,
  normalizeTeamCount,
  normalizeWinnerCount,
} from "./params";
import { DrawStream } from "./stream";
import { DOMAINS, type DrawEntry, type WinnerOptions } from "./types";
import { scaledWeight } from "./weights";

// The pool of a winners draw: positions of the eligible entries and their scaled weights, in
// typed arrays (a 100,000-entry list then costs no per-draw array of references). Lists up to
// SCRATCH_ENTRIES share one pair of arrays, so the fairness lab's many small draws allocate
// nothing; a draw that starts while another holds them (never, for plain entry data) gets its own.
const SCRATCH_ENTRIES = 4096;
const scratch = {
  pool: new Int32Array(SCRATCH_ENTRIES),
  weights: new Float64Array(SCRATCH_ENTRIES),
};
let scratchInUse = false;

export function winners<T extends DrawEntry>(
  witness: Uint8Array,
  entries: readonly T[],
  options: WinnerOptions = {},
): T[] {
  const shared = !scratchInUse && entries.length <= SCRATCH_ENTRIES;
  if (shared) scratchInUse = true;
  try {
    const pool = shared ? scratch.pool : new Int32Array(entries.length);
    const weights = shared ? scratch.weights : new Float64Array(entries.length);
    return drawWinners(witness, entries, options, pool, weights);
  } finally {
    if (shared) scratchInUse = false;
  }
}

function drawWinners<T extends DrawEntry>(
  witness: Uint8Array,
  entries: readonly T[],
  options: WinnerOptions,
  pool: Int32Array,
  weights: Float64Array,
): T[] {
  let size = 0;
  for (let k = 0; k < entries.length; k++) if (isEligible(entries[k]!)) pool[size++] = k;
  const count = normalizeWinnerCount(options.winnerCount);
  if (size === 0) return [];
  const stream = new DrawStream(witness, DOMAINS.winners);
  const weighted = options.weighted === true;
  for (let k = 0; k < size; k++) weights[k] = scaledWeight(entries[pool[k]!]!.weight, weighted);
  const picked: T[] = [];
  if (options.allowRepeats === true) {
    for (let k = 0; k < count; k++) {
      picked.push(entries[pool[stream.pickWeightedPrefix(weights, size)]!]!);
    }
    return picked;
  }
  const wanted = Math.min(count, size);
  while (picked.length < wanted) {
    const i = stream.pickWeightedPrefix(weights, size);
    picked.push(entries[pool[i]!]!);
    // The drawn entry leaves the pool; the entries behind it move up one place.
    pool.copyWithin(i, i + 1, size);
    weights.copyWithin(i, i + 1, size);
    size--;
  }
  return picked;
}

/**
 * A winners draw on a fresh witness that keeps no record (the fairness lab's long runs). A run of
 * many draws is cheaper with `freshWitnesses(n)` and `winners` per witness: one call to the
 * secure source instead of n.
 */
export function freshWinners<T extends DrawEntry>(
  entries: readonly T[],
  options: WinnerOptions = {},
): T[] {
  return winners(freshWitness(), entries, options);
}

export function teams<T>(witness: Uint8Array, names: readonly T[], teamCount?: number): T[][] {
  const stream = new DrawStream(witness, DOMAINS.teams);
  const shuffled = stream.shuffle(names);
  const t = normalizeTeamCount(teamCount, names.length);
  const out: T[][] = Array.from({ length: t }, () => []);
  shuffled.forEach((name, k) => out[k % t]!.push(name));
  return out;
}

export function shuffle<T>(witness: Uint8Array, items: readonly T[]): T[] {
  return new DrawStream(witness, DOMAINS.shuffle).shuffle(items);
}

export function sample<T>(witness: Uint8Array, items: readonly T[], sampleSize?: number): T[] {
  const s = normalizeSampleSize(sampleSize);
  if (s === 0) return [];
  const shuffled = new DrawStream(witness, DOMAINS.sample).shuffle(items);
  return shuffled.slice(0, Math.min(s, shuffled.length));
}

/** The outcome texts of a team split: one length-prefixed text per team. */
export function teamTexts(split: readonly (readonly string[])[]): string[] {
  return split.map((team) => lengthPrefixedJoin(team));
}
