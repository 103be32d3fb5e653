import { describe, expect, it, vi } from "vitest";
import { DrawStream } from "./stream";
import { freshWinners, sample, shuffle, teamTexts, teams, winners } from "./draws";
import { hexBytes, loadVectors } from "./testing/vectors";
import { DOMAINS, type DrawEntry, type ReplayInputs, type WinnerOptions } from "./types";
import { isEligible, normalizeWinnerCount } from "./params";
import { scaledWeight } from "./weights";

const v = loadVectors<{
  cases: {
    name: string;
    domain: string;
    witness: string;
    inputs: ReplayInputs;
    outcome?: string[];
    error?: string;
  }[];
}>("draws.json");

function outcomeOf(domain: string, w: Uint8Array, i: ReplayInputs): string[] {
  if (domain === DOMAINS.winners) return winners(w, i.entries ?? [], i.options).map((e) => e.id);
  if (domain === DOMAINS.teams) return teamTexts(teams(w, i.names ?? [], i.teamCount));
  if (domain === DOMAINS.shuffle) return shuffle(w, i.items ?? []);
  return sample(w, i.items ?? [], i.sampleSize);
}

/** The winners draw as plainly written: each pick walks the pool, a drawn entry is spliced out. */
function plainWinners(witness: Uint8Array, list: DrawEntry[], options: WinnerOptions): string[] {
  const pool = list.filter(isEligible);
  if (pool.length === 0) return [];
  const stream = new DrawStream(witness, DOMAINS.winners);
  const count = normalizeWinnerCount(options.winnerCount);
  const pick = () =>
    stream.pickWeightedIndex(pool.map((e) => scaledWeight(e.weight, options.weighted)));
  const out: string[] = [];
  if (options.allowRepeats) {
    for (let k = 0; k < count; k++) out.push(pool[pick()]!.id);
    return out;
  }
  const wanted = Math.min(count, pool.length);
  while (out.length < wanted) out.push(pool.splice(pick(), 1)[0]!.id);
  return out;
}

const W = new Uint8Array(32).fill(7);
const entries = ["Ann", "Bo", "Cy", "Dee", "Eve"].map((text, i) => ({ id: `e${i}`, text }));

describe("draws", () => {
  it.each(v.cases)("$name", ({ domain, witness, inputs, outcome, error }) => {
    const run = () => outcomeOf(domain, hexBytes(witness), inputs);
    if (error !== undefined) expect(run).toThrow(new RangeError(error));
    else expect(run()).toEqual(outcome);
  });

  it("agrees with the plain walk over a shrinking pool, errors included", () => {
    let seed = 19;
    const below = (n: number) => {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      return (seed >>> 8) % n;
    };
    const weights = [undefined, 1, 2.5, 0.0004, 999, 0, -1, 7e9, 1e306, 3e12];
    let errors = 0;
    for (let round = 0; round < 300; round++) {
      const n = round % 50 === 0 ? 4000 + below(1500) : below(120);
      const wild = round % 7 === 0; // weights that overflow the total or the scale
      const list = Array.from({ length: n }, (_, i) => ({
        id: String(i),
        text: below(9) === 0 ? " " : "x",
        weight: weights[below(wild ? weights.length : 7)],
        enabled: below(6) !== 0,
      }));
      const options = {
        weighted: below(2) === 0,
        winnerCount: below(n + 6),
        allowRepeats: below(3) === 0,
      };
      const witness = new Uint8Array(32).fill(round & 255);
      witness[0] = round >> 8;
      let expected: string[] | Error;
      try {
        expected = plainWinners(witness, list, options);
      } catch (error) {
        expected = error as Error;
      }
      const run = () => winners(witness, list, options).map((e) => e.id);
      if (expected instanceof Error) {
        errors++;
        expect(run).toThrow(expected);
      } else {
        expect(run(), `round ${round}`).toEqual(expected);
      }
    }
    expect(errors).toBeGreaterThan(0);
    // The quadratic reference walk over a few thousand entries is slow on a loaded machine.
  }, 120_000);

  it("returns the entries themselves, with fields the engine does not read", () => {
    const coloured = entries.map((e) => ({ ...e, color: "#123456" }));
    const [won] = winners(W, coloured);
    expect(coloured).toContain(won);
  });

  it.each([
    ["weighted: one candidate of scaled weight 2000 still takes one word", true, 1],
    ["unweighted: a single scaled weight of 1 takes nothing", false, 0],
  ])("worked example, %s", (_name, weighted, words) => {
    const spy = vi.spyOn(DrawStream.prototype, "nextUint32");
    const annBo = [
      { id: "a1", text: "Ann", weight: 2, enabled: true },
      { id: "b2", text: "Bo ", enabled: false },
    ];
    expect(winners(W, annBo, { weighted }).map((e) => e.id)).toEqual(["a1"]);
    expect(spy).toHaveBeenCalledTimes(words);
    spy.mockRestore();
  });

  it("draws the same from a long list as from its eligible entries alone", () => {
    const long = Array.from({ length: 6000 }, (_, i) => ({
      id: `n${i}`,
      text: i % 3 === 0 ? " " : `name ${i}`,
      weight: 1 + (i % 5),
      enabled: i % 7 !== 0,
    }));
    const eligible = long.filter((e) => e.text !== " " && e.enabled);
    for (const options of [
      { weighted: true, winnerCount: 40 },
      { weighted: true, winnerCount: 40, allowRepeats: true },
    ]) {
      const ids = (list: typeof long) => winners(W, list, options).map((e) => e.id);
      expect(ids(long)).toEqual(ids(eligible));
    }
  });

  it("gives the same result when an entry's fields start another draw", () => {
    const nested = entries.map((e, i) => ({
      id: e.id,
      get text() {
        if (i === 2) winners(W, [{ id: "blank", text: " " }, ...entries], { winnerCount: 3 });
        return e.text;
      },
    }));
    const options = { winnerCount: 4 };
    expect(winners(W, nested, options).map((e) => e.id)).toEqual(
      winners(W, entries, options).map((e) => e.id),
    );
  });

  it("draws every eligible entry once when the count exceeds them", () => {
    const out = winners(W, [...entries, { id: "off", text: "Off", enabled: false }], {
      winnerCount: 10,
    });
    expect(out.map((e) => e.id).sort()).toEqual(entries.map((e) => e.id));
  });

  it("draws nothing, and needs no valid witness, when nothing is eligible or asked", () => {
    const bad = new Uint8Array(3);
    expect(winners(bad, [{ id: "a", text: " \n" }])).toEqual([]);
    expect(sample(bad, ["a"], 0)).toEqual([]);
    expect(() => winners(bad, entries)).toThrow(RangeError);
  });

  it("keeps a tiny weight drawable at about 1 in 1001", () => {
    const pair = [
      { id: "big", text: "Big", weight: 1 },
      { id: "tiny", text: "Tiny", weight: 0.0004 },
    ];
    const witness = new Uint8Array(32);
    let tiny = 0;
    for (let i = 0; i < 20000; i++) {
      new DataView(witness.buffer).setUint32(0, i);
      if (winners(witness, pair, { weighted: true })[0]!.id === "tiny") tiny++;
    }
    expect(tiny).toBeGreaterThan(5);
    expect(tiny).toBeLessThan(45);
  });

  it("deals team members round-robin from the shuffle", () => {
    const names = ["a", "b", "c", "d", "e"];
    expect(teams(W, names, 3).map((t) => t.length)).toEqual([2, 2, 1]);
    expect(teams(W, names, 3).flat().sort()).toEqual(names);
  });

  it("separates domains: one witness, unrelated orders", () => {
    const items = Array.from({ length: 20 }, (_, i) => String(i));
    expect(shuffle(W, items)).not.toEqual(sample(W, items, 20));
  });

  it("draws fresh winners from the secure source each time", () => {
    const many = Array.from({ length: 1000 }, (_, i) => ({ id: String(i), text: `n${i}` }));
    const seen = new Set(Array.from({ length: 20 }, () => freshWinners(many)[0]!.id));
    expect(seen.size).toBeGreaterThan(1);
  });
});
