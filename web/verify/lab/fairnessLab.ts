// The fairness lab: many independent winners draws over one wheel, counted and compared with the
// wheel's odds by a chi-squared goodness-of-fit test. Every draw here is thrown away.
//
// A run is a `LabRun` that can be stepped in chunks of any size (a worker posts progress between
// chunks; the in-page fallback yields between them) and always gives the same counts for the same
// witnesses, so chunking never changes a result.
import {
  DrawStream,
  fromHex,
  freshWitnesses,
  isEligible,
  scaledWeight,
  winners,
  type DrawEntry,
} from "../../engine";

export interface LabEntry {
  id: string;
  text: string;
  weight?: number | null | undefined;
  enabled?: boolean | null | undefined;
}

export interface FairnessBin {
  id: string;
  text: string;
  /** The entry's scaled weight (1 in an equal-chance run). */
  weight: number;
  observed: number;
  expected: number;
}

export interface FairnessRun {
  spins: number;
  weighted: boolean;
  /** Every candidate, most observed first. */
  bins: FairnessBin[];
  chiSquared: number;
  degreesOfFreedom: number;
  pValue: number;
  pass: boolean;
  elapsedMs: number;
}

export interface LabOptions {
  spins?: number | undefined;
  weighted?: boolean | undefined;
}

export const LAB_SPINS = { min: 100, max: 50_000, default: 10_000 } as const;
/** Below this p-value a run is reported as not matching the expected distribution. */
export const PASS_P_VALUE = 0.001;
/** Bins shown in the chart; the rest still count in the statistics. */
export const SHOWN_BINS = 48;

/** Gives `count` fresh 32-byte witnesses. */
export type WitnessSource = (count: number) => Uint8Array[];

/** The secure source: one call to the browser's generator per batch, each witness its own bytes. */
export const secureWitnesses: WitnessSource = (count) => freshWitnesses(count);

const SEED_DOMAIN = "turnaki/fairness-lab-seed/v1";

/**
 * Witnesses derived from a 32-byte seed (64 hex digits), for runs that must repeat exactly:
 * tests and benchmarks. The lab page itself always uses the secure source.
 */
export function seededWitnesses(seedHex: string): WitnessSource {
  const seed = fromHex(seedHex);
  if (!seed || seed.length !== 32) throw new RangeError("A lab seed must be 64 hex digits.");
  const stream = new DrawStream(seed, SEED_DOMAIN);
  return (count) =>
    Array.from({ length: count }, () => {
      const witness = new Uint8Array(32);
      for (let i = 0; i < 32; i++) witness[i] = stream.nextByte();
      return witness;
    });
}

/** The number of draws a request runs: 100 to 50,000, 10,000 when not given. */
export function labSpinCount(spins: number | undefined): number {
  if (spins === undefined || !Number.isFinite(spins)) return LAB_SPINS.default;
  return Math.max(LAB_SPINS.min, Math.min(LAB_SPINS.max, Math.floor(spins)));
}

/** The standard normal distribution function, Abramowitz and Stegun 26.2.17. */
export function normalCdf(z: number): number {
  const t = 1 / (1 + 0.2316419 * Math.abs(z));
  const q =
    0.3989422804 *
    Math.exp((-z * z) / 2) *
    t *
    (0.3193815 + t * (-0.3565638 + t * (1.781478 + t * (-1.821256 + t * 1.330274))));
  return z > 0 ? 1 - q : q;
}

/** The upper-tail p-value of a chi-squared statistic, by the Wilson–Hilferty approximation. */
export function chiSquaredPValue(chiSquared: number, degreesOfFreedom: number): number {
  if (!(Number.isFinite(chiSquared) && chiSquared > 0)) return 1;
  if (!(Number.isFinite(degreesOfFreedom) && degreesOfFreedom > 0)) return 1;
  const v = 2 / (9 * degreesOfFreedom);
  const z = (Math.cbrt(chiSquared / degreesOfFreedom) - (1 - v)) / Math.sqrt(v);
  return 1 - normalCdf(z);
}

interface Candidate extends DrawEntry {
  readonly slot: number;
}

/** The statistics of finished counts: bins (most observed first), chi-squared, p-value, verdict. */
export function labStatistics(
  candidates: readonly LabEntry[],
  counts: ArrayLike<number>,
  spins: number,
  weighted: boolean,
): Omit<FairnessRun, "elapsedMs" | "weighted" | "spins"> {
  const weights = candidates.map((c) => scaledWeight(c.weight, weighted));
  const total = weights.reduce((a, b) => a + b, 0);
  const bins: FairnessBin[] = candidates.map((c, i) => ({
    id: c.id,
    text: c.text,
    weight: weights[i]!,
    observed: counts[i] ?? 0,
    expected: (weights[i]! / total) * spins,
  }));
  let chiSquared = 0;
  for (const bin of bins) {
    if (bin.expected > 0) chiSquared += (bin.observed - bin.expected) ** 2 / bin.expected;
  }
  const degreesOfFreedom = Math.max(1, candidates.length - 1);
  const pValue = chiSquaredPValue(chiSquared, degreesOfFreedom);
  // A stable sort keeps the wheel's order among equal counts.
  bins.sort((a, b) => b.observed - a.observed);
  return { bins, chiSquared, degreesOfFreedom, pValue, pass: pValue >= PASS_P_VALUE };
}

/** Witnesses are taken from the source in batches of this many. */
const WITNESS_BATCH = 2048;

/** One lab run, advanced in chunks; `result` once `finished`. */
export class LabRun {
  readonly total: number;
  readonly weighted: boolean;
  private readonly candidates: Candidate[];
  private readonly counts: Uint32Array;
  private readonly source: WitnessSource;
  private batch: Uint8Array[] = [];
  private batchAt = 0;
  private drawn = 0;

  constructor(entries: readonly LabEntry[], options: LabOptions, source: WitnessSource) {
    this.weighted = options.weighted === true;
    this.candidates = entries
      .filter((e) => isEligible(e))
      .map((e, slot) => ({ id: e.id, text: e.text, weight: e.weight, slot }));
    this.total = this.candidates.length < 2 ? 0 : labSpinCount(options.spins);
    this.counts = new Uint32Array(this.candidates.length);
    this.source = source;
  }

  get done(): number {
    return this.drawn;
  }

  get finished(): boolean {
    return this.drawn >= this.total;
  }

  /** Runs up to `maxDraws` more draws. */
  step(maxDraws: number): void {
    const end = Math.min(this.total, this.drawn + Math.max(1, Math.floor(maxDraws)));
    const options = { weighted: this.weighted, winnerCount: 1, allowRepeats: true };
    for (; this.drawn < end; this.drawn++) {
      if (this.batchAt >= this.batch.length) {
        this.batch = this.source(Math.min(WITNESS_BATCH, this.total - this.drawn));
        this.batchAt = 0;
      }
      const [winner] = winners(this.batch[this.batchAt++]!, this.candidates, options);
      if (!winner) throw new RangeError("A lab draw gave no winner.");
      this.counts[winner.slot]!++;
    }
  }

  result(elapsedMs: number): FairnessRun {
    if (this.total === 0) {
      return {
        spins: 0,
        weighted: this.weighted,
        bins: [],
        chiSquared: 0,
        degreesOfFreedom: 0,
        pValue: 1,
        pass: false,
        elapsedMs,
      };
    }
    if (!this.finished) throw new RangeError("The lab run has not finished.");
    return {
      spins: this.total,
      weighted: this.weighted,
      elapsedMs,
      ...labStatistics(this.candidates, this.counts, this.total, this.weighted),
    };
  }
}

/** A whole run at once, on the calling thread. */
export function runFairnessLab(
  entries: readonly LabEntry[],
  options: LabOptions = {},
  source: WitnessSource = secureWitnesses,
): FairnessRun {
  const started = performance.now();
  const run = new LabRun(entries, options, source);
  run.step(run.total);
  return run.result(performance.now() - started);
}
