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
import { DrawStream, weightTotal } from "./stream";
import { DOMAINS, type DrawEntry, type WinnerOptions } from "./types";
import { WeightTree } from "./weightTree";
import { scaledWeight } from "./weights";

// The pool of a winners draw: positions of the eligible entries, their scaled weights and a tree
// over those weights, in typed arrays (a 100,000-entry list then costs no per-draw array of
// references). Lists up to SCRATCH_ENTRIES share one set, so the fairness lab's many small draws
// allocate nothing; a draw that starts while another holds them (never, for plain entry data)
// gets its own.
const SCRATCH_ENTRIES = 4096;
const scratch = {
  pool: new Int32Array(SCRATCH_ENTRIES),
  weights: new Float64Array(SCRATCH_ENTRIES),
  tree: new WeightTree(SCRATCH_ENTRIES),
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
    const tree = shared ? scratch.tree : new WeightTree(entries.length);
    return drawWinners(witness, entries, options, pool, weights, tree);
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
  tree: WeightTree,
): T[] {
  let size = 0;
  for (let k = 0; k < entries.length; k++) if (isEligible(entries[k]!)) pool[size++] = k;
  const count = normalizeWinnerCount(options.winnerCount);
  if (size === 0) return [];
  const stream = new DrawStream(witness, DOMAINS.winners);
  const weighted = options.weighted === true;
  const repeats = options.allowRepeats === true;
  const picked: T[] = [];
  if (!weighted && repeats) {
    // Every scaled weight is 1: the weighted pick reduces to nextBelow over the pool size.
    for (let k = 0; k < count; k++) picked.push(entries[pool[stream.nextBelow(size)]!]!);
    return picked;
  }
  for (let k = 0; k < size; k++) weights[k] = scaledWeight(entries[pool[k]!]!.weight, weighted);
  // Same checks and errors as a pick over the whole pool; scaled weights are at least 1, so the
  // total is then a positive exact integer.
  weightTotal(weights, size);
  // The pool keeps its order while entries leave it, so the first position whose running weight
  // exceeds r is the entry that the linear walk over a shrinking list would pick.
  tree.reset(weights, size);
  const results = repeats ? count : Math.min(count, size);
  for (let n = 0; n < results; n++) {
    const i = tree.find(stream.nextBelow(tree.total));
    picked.push(entries[pool[i]!]!);
    if (!repeats) tree.remove(i);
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
