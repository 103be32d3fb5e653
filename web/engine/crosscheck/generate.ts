/**
 * Random draw cases for the cross-check against the outside verifier, and mutated copies of them.
 *
 * `generateDrawCases(n, seed)` makes n cases over every domain: a record made by this engine, the
 * replay inputs as a verifier is handed them (JSON-safe: winners {entries, options}, teams
 * {names, teamCount}, shuffle {items}, sample {items, sampleSize}), sometimes a commitment
 * published beforehand, and the verdict of `verifyDraw`. Texts include emoji, lone surrogates,
 * blanks, bars and colons; entries include disabled ones and weights such as 0.0005, 2.5, 1e-7,
 * 999 or none. `mutateCase` / `mutatedCopies` alter one thing of a case (the `MutationKind`) and
 * recompute the verdict. `caseJson` writes one case as a JSON line.
 *
 * Everything random here comes from one seeded engine stream, so a seed reproduces a whole run.
 * These are test inputs, not draws: no outcome a user sees is decided here.
 */
import { makeDrawRecord } from "../record";
import { sampleLines } from "../canonical";
import { sample } from "../draws";
import { freshWitness } from "../entropy";
import { fromHex, toHex } from "../hash";
import { parseReplayInputs } from "../inputs";
import { recordedShuffle, recordedTeams, recordedWinners } from "../recorded";
import { DrawStream } from "../stream";
import {
  DOMAINS,
  type Assurance,
  type DrawEntry,
  type DrawRecord,
  type RecordVerdict,
  type WinnerOptions,
} from "../types";
import { verifyDraw } from "../verify";

export interface CaseEntry {
  id: string;
  text: string;
  weight?: number;
  enabled?: boolean;
}

/** Replay inputs in their JSON form; only the keys of the record's domain are present. */
export interface CaseInputs {
  entries?: CaseEntry[];
  options?: WinnerOptions;
  names?: string[];
  teamCount?: number;
  items?: string[];
  sampleSize?: number;
}

export interface CrossCheckCase {
  id: string;
  record: DrawRecord;
  inputs: CaseInputs;
  /** A commitment published before the draw (hex), when the case checks one. */
  commitment?: string;
  verdict: RecordVerdict;
}

export const MUTATION_KINDS = [
  "reorder-entries",
  "change-weight",
  "shorten-outcome",
  "alter-witness",
  "alter-commitment",
  "alter-published-commitment",
  "change-case",
] as const;
export type MutationKind = (typeof MUTATION_KINDS)[number];

export interface MutatedCase extends CrossCheckCase {
  /** The case this one was copied from. */
  of: string;
  mutation: MutationKind;
  /** What exactly was changed, for failure messages. */
  description: string;
}

/** The generator's randomness: an engine stream under its own domain, seeded by the caller. */
export class CaseRandom {
  private readonly stream: DrawStream;
  readonly seed: string;

  constructor(seed?: Uint8Array | string) {
    const bytes = typeof seed === "string" ? fromHex(seed) : (seed ?? freshWitness());
    if (!bytes || bytes.length !== 32) throw new RangeError("A seed must be 32 bytes of hex.");
    this.seed = toHex(bytes);
    this.stream = new DrawStream(bytes, "turnaki/crosscheck/v1");
  }

  below(n: number): number {
    return this.stream.nextBelow(n);
  }

  chance(p: number): boolean {
    return this.stream.nextFloat() < p;
  }

  pick<T>(items: readonly T[]): T {
    return items[this.below(items.length)]!;
  }

  bytes(n: number): Uint8Array {
    return Uint8Array.from({ length: n }, () => this.stream.nextByte());
  }
}

const NAMES = ["Ann", "Bo", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jo", "Kim", "Lou"];
const ODD_TEXTS = [
  "🎉",
  "🎉 Party",
  "👩‍👩‍👧 family",
  "𝔸lpha",
  "x\ud83c",
  "\udc00y",
  "\ud83c",
  "",
  " ",
  "\t\n",
  "\u3000",
  "\u0085",
  "\ufeff",
  "\u00a0Ann\u00a0",
  "a|b",
  "1:x",
  "3:Ann|2:Bo",
  "Zoë",
  "ÅSA",
  "straße",
  "日本語",
  "Ann ",
  "L".repeat(300),
];
const WEIGHTS = [1, 2, 2.5, 0.5, 0.0005, 0.0004, 0.00149, 1e-7, 999, 100, 3.14159, 1.0005, 42];

function text(r: CaseRandom): string {
  if (r.chance(0.35)) return r.pick(ODD_TEXTS);
  const name = r.pick(NAMES);
  return r.chance(0.3) ? `${name} ${r.below(100)}` : name;
}

function texts(r: CaseRandom): string[] {
  const n = r.chance(0.1) ? r.below(3) : r.below(r.chance(0.05) ? 200 : 30);
  return Array.from({ length: n }, () => text(r));
}

function entries(r: CaseRandom): CaseEntry[] {
  const n = r.chance(0.08) ? r.below(3) : r.chance(0.05) ? 100 + r.below(200) : 2 + r.below(30);
  return Array.from({ length: n }, (_, i) => {
    const e: CaseEntry = { id: r.chance(0.05) ? `e${r.below(3)}` : `e${i}`, text: text(r) };
    if (r.chance(0.75)) e.weight = r.pick(WEIGHTS);
    if (r.chance(0.2)) e.enabled = false;
    else if (r.chance(0.3)) e.enabled = true;
    return e;
  });
}

function winnerOptions(r: CaseRandom, entryCount: number): WinnerOptions | undefined {
  if (r.chance(0.05)) return undefined;
  const options: WinnerOptions = { weighted: r.chance(0.6), allowRepeats: r.chance(0.3) };
  const counts = [1, 1, 1, 2, 3, 2.9, 0, 5, 50, entryCount + 3, -2];
  if (r.chance(0.9)) options.winnerCount = r.pick(counts);
  return options;
}

function verdictOf(c: Omit<CrossCheckCase, "verdict" | "id">): RecordVerdict {
  // Verdicts come from the inputs as a verifier reads them: through their JSON text.
  const inputs = parseReplayInputs(JSON.parse(JSON.stringify(c.inputs)) as unknown);
  return verifyDraw(c.record, inputs, c.commitment);
}

function oneCase(r: CaseRandom, id: string): CrossCheckCase {
  const witness = r.bytes(32);
  const assurance: Assurance = r.chance(0.2) ? "committed" : "receipt";
  const domain = r.pick([
    DOMAINS.winners,
    DOMAINS.winners,
    DOMAINS.winners,
    DOMAINS.teams,
    DOMAINS.shuffle,
    DOMAINS.sample,
  ]);
  let record: DrawRecord;
  let inputs: CaseInputs;
  if (domain === DOMAINS.winners) {
    const list = entries(r);
    const options = winnerOptions(r, list.length);
    record = recordedWinners(witness, list as DrawEntry[], options, assurance).record;
    inputs = options ? { entries: list, options } : { entries: list };
  } else if (domain === DOMAINS.teams) {
    const names = texts(r);
    const teamCount = r.chance(0.9) ? r.pick([1, 2, 3, 4, 2.5, 0, 10, 100]) : undefined;
    record = recordedTeams(witness, names, teamCount, assurance).record;
    inputs = teamCount === undefined ? { names } : { names, teamCount };
  } else if (domain === DOMAINS.shuffle) {
    const items = texts(r);
    record = recordedShuffle(witness, items, (s) => s, assurance).record;
    inputs = { items };
  } else {
    const items = texts(r);
    const sampleSize = r.pick([0, 1, 2, 3, 3.5, 100]);
    const lines = sampleLines(items, sampleSize);
    record = makeDrawRecord(domain, lines, witness, sample(witness, items, sampleSize), assurance);
    // Now and then the size is left out, which a verifier must refuse with its single check.
    inputs = r.chance(0.05) ? { items } : { items, sampleSize };
  }
  const base: Omit<CrossCheckCase, "verdict" | "id"> = { record, inputs };
  if (r.chance(assurance === "committed" ? 0.7 : 0.1)) {
    base.commitment = r.chance(0.2) ? record.commitment.toUpperCase() : record.commitment;
  }
  return { id, ...base, verdict: verdictOf(base) };
}

/** n random cases; the same seed gives the same cases. */
export function generateDrawCases(n: number, seed?: Uint8Array | string): CrossCheckCase[] {
  const r = new CaseRandom(seed);
  return Array.from({ length: n }, (_, i) => oneCase(r, `case-${i}`));
}

function clone<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}

/** The hex text with one digit replaced by another (so it still reads as hex). */
function flipHexDigit(hex: string, r: CaseRandom): string {
  if (hex.length === 0) return "0";
  const i = r.below(hex.length);
  const digit = parseInt(hex[i]!, 16);
  const other = ((Number.isNaN(digit) ? 0 : digit) + 1 + r.below(15)) % 16;
  return hex.slice(0, i) + other.toString(16) + hex.slice(i + 1);
}

/** Indices of two list elements whose canonical form differs, or undefined. */
function differingPair<T>(list: readonly T[], key: (x: T) => string, r: CaseRandom) {
  const pairs: [number, number][] = [];
  for (let i = 0; i + 1 < list.length; i++) {
    if (key(list[i]!) !== key(list[i + 1]!)) pairs.push([i, i + 1]);
  }
  return pairs.length > 0 ? r.pick(pairs) : undefined;
}

function entryKey(e: CaseEntry): string {
  return JSON.stringify([e.id, e.text, e.weight ?? 1, e.enabled !== false]);
}

function swap<T>(list: T[], [i, j]: [number, number]): void {
  [list[i], list[j]] = [list[j]!, list[i]!];
}

function hasCase(s: string): boolean {
  return s.toUpperCase() !== s || s.toLowerCase() !== s;
}

function flipCase(s: string): string {
  return s.toUpperCase() !== s ? s.toUpperCase() : s.toLowerCase();
}

type Change = { record: DrawRecord; inputs: CaseInputs; commitment?: string; description: string };

function change(c: CrossCheckCase, kind: MutationKind, r: CaseRandom): Change | null {
  const record = clone(c.record);
  const inputs = clone(c.inputs);
  const out: Change = { record, inputs, description: "" };
  if (c.commitment !== undefined) out.commitment = c.commitment;
  switch (kind) {
    case "reorder-entries": {
      const list = inputs.entries ?? inputs.names ?? inputs.items;
      if (!list) return null;
      const pair = inputs.entries
        ? differingPair(inputs.entries, entryKey, r)
        : differingPair(list as string[], (s) => s, r);
      if (!pair) return null;
      swap(list as unknown[], pair);
      out.description = `swapped input elements ${pair[0]} and ${pair[1]}`;
      return out;
    }
    case "change-weight": {
      const list = inputs.entries;
      if (!list || list.length === 0) return null;
      const i = r.below(list.length);
      const before = list[i]!.weight;
      const after = before === undefined || before === 1 ? 2.5 : before === 999 ? 998 : before * 2;
      list[i]!.weight = after;
      out.description = `entry ${i} weight ${before ?? "(absent)"} -> ${after}`;
      return out;
    }
    case "shorten-outcome": {
      if (record.outcome.length === 0) return null;
      record.outcome.pop();
      out.description = `outcome cut to ${record.outcome.length} elements`;
      return out;
    }
    case "alter-witness": {
      record.witness = flipHexDigit(record.witness, r);
      out.description = "one witness digit changed";
      return out;
    }
    case "alter-commitment": {
      record.commitment = flipHexDigit(record.commitment, r);
      out.description = "one digit of the record's commitment changed";
      return out;
    }
    case "alter-published-commitment": {
      if (c.commitment === undefined) return null;
      out.commitment = flipHexDigit(c.commitment, r);
      out.description = "one digit of the published commitment changed";
      return out;
    }
    case "change-case": {
      const options: (() => string | null)[] = [
        () => {
          record.witness = record.witness.toUpperCase();
          return "witness in upper case";
        },
        () => {
          record.commitment = record.commitment.toUpperCase();
          return "record's commitment in upper case";
        },
        () => {
          record.inputDigest = record.inputDigest.toUpperCase();
          return "input digest in upper case";
        },
        () => {
          if (c.commitment === undefined) return null;
          out.commitment = flipCase(c.commitment);
          return "published commitment's case flipped";
        },
        () => {
          const list = inputs.entries;
          const i = list?.findIndex((e) => hasCase(e.text)) ?? -1;
          if (!list || i < 0) return null;
          list[i]!.text = flipCase(list[i]!.text);
          return `entry ${i} text case flipped`;
        },
        () => {
          const list = inputs.names ?? inputs.items;
          const i = list?.findIndex(hasCase) ?? -1;
          if (!list || i < 0) return null;
          list[i] = flipCase(list[i]!);
          return `input element ${i} case flipped`;
        },
      ];
      // Try the flavours from a random start until one applies.
      const start = r.below(options.length);
      for (let k = 0; k < options.length; k++) {
        const description = options[(start + k) % options.length]!();
        if (description !== null) {
          out.description = description;
          return out;
        }
      }
      return null;
    }
  }
}

/** A copy of the case with one thing changed, and its new verdict; null when it does not apply. */
export function mutateCase(
  c: CrossCheckCase,
  kind: MutationKind,
  random: CaseRandom = new CaseRandom(),
): MutatedCase | null {
  const changed = change(c, kind, random);
  if (!changed) return null;
  const { description, ...rest } = changed;
  return {
    id: `${c.id}/${kind}`,
    of: c.id,
    mutation: kind,
    description,
    ...rest,
    verdict: verdictOf(rest),
  };
}

/** One mutated copy per kind that applies to the case. */
export function mutatedCopies(
  c: CrossCheckCase,
  random: CaseRandom = new CaseRandom(),
): MutatedCase[] {
  return MUTATION_KINDS.map((k) => mutateCase(c, k, random)).filter((m) => m !== null);
}

/** One case as a JSON line: id, record (keys in record order), inputs, commitment?, verdict. */
export function caseJson(c: CrossCheckCase): string {
  const record = c.record;
  const line: Record<string, unknown> = {
    id: c.id,
    record: {
      engine: record.engine,
      engineVersion: record.engineVersion,
      domain: record.domain,
      inputDigest: record.inputDigest,
      witness: record.witness,
      commitment: record.commitment,
      outcome: record.outcome,
      assurance: record.assurance,
    },
    inputs: c.inputs,
  };
  if (c.commitment !== undefined) line.commitment = c.commitment;
  line.verdict = c.verdict;
  return JSON.stringify(line);
}
