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

export function winners<T extends DrawEntry>(
  witness: Uint8Array,
  entries: readonly T[],
  options: WinnerOptions = {},
): T[] {
  const eligible = entries.filter(isEligible);
  const count = normalizeWinnerCount(options.winnerCount);
  if (eligible.length === 0) return [];
  const stream = new DrawStream(witness, DOMAINS.winners);
  const weighted = options.weighted === true;
  const picked: T[] = [];
  if (options.allowRepeats === true) {
    const weights = eligible.map((e) => scaledWeight(e.weight, weighted));
    for (let k = 0; k < count; k++) picked.push(eligible[stream.pickWeightedIndex(weights)]!);
    return picked;
  }
  const pool = eligible.slice();
  const weights = pool.map((e) => scaledWeight(e.weight, weighted));
  const wanted = Math.min(count, eligible.length);
  while (picked.length < wanted && pool.length > 0) {
    const i = stream.pickWeightedIndex(weights);
    picked.push(pool[i]!);
    pool.splice(i, 1);
    weights.splice(i, 1);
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
