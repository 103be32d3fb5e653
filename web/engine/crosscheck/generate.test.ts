import { describe, expect, it } from "vitest";
import { parseDrawRecord } from "../record";
import { parseReplayInputs } from "../inputs";
import { DOMAINS } from "../types";
import { verifyDraw } from "../verify";
import {
  CaseRandom,
  MUTATION_KINDS,
  caseJson,
  generateDrawCases,
  mutateCase,
  type CrossCheckCase,
  type MutatedCase,
} from "./generate";

const SEED = "5eed".repeat(16);
const cases = generateDrawCases(400, SEED);

/** The verdict a verifier reading the JSON line would reach with this engine. */
function verdictFromLine(line: string) {
  const v = JSON.parse(line) as { record: unknown; inputs: unknown; commitment?: string };
  return verifyDraw(parseDrawRecord(v.record)!, parseReplayInputs(v.inputs), v.commitment);
}

describe("cross-check cases", () => {
  it("is reproducible from its seed", () => {
    expect(generateDrawCases(20, SEED).map(caseJson)).toEqual(cases.slice(0, 20).map(caseJson));
    expect(generateDrawCases(5).map(caseJson)).not.toEqual(cases.slice(0, 5).map(caseJson));
  });

  it("covers every domain and the odd inputs", () => {
    const domains = new Set(cases.map((c) => c.record.domain));
    expect(domains).toEqual(new Set(Object.values(DOMAINS)));
    const entries = cases.flatMap((c) => c.inputs.entries ?? []);
    const texts = [...entries.map((e) => e.text), ...cases.flatMap((c) => c.inputs.items ?? [])];
    expect(texts.some((t) => /\p{Extended_Pictographic}/u.test(t))).toBe(true);
    expect(texts.some((t) => /[\ud800-\udbff](?![\udc00-\udfff])/.test(t))).toBe(true);
    expect(texts.some((t) => t.trim() === "")).toBe(true);
    expect(entries.some((e) => e.enabled === false)).toBe(true);
    expect(entries.some((e) => e.weight === undefined)).toBe(true);
    for (const w of [0.0005, 2.5, 1e-7, 999])
      expect(entries.some((e) => e.weight === w)).toBe(true);
    expect(cases.some((c) => c.commitment !== undefined)).toBe(true);
    expect(cases.some((c) => c.record.assurance === "committed")).toBe(true);
  });

  it("carries the verdict a verifier reading the JSON line reaches", () => {
    for (const c of cases) expect(verdictFromLine(caseJson(c))).toEqual(c.verdict);
    // Mostly valid: only unsupported commitment claims and missing sample sizes fail.
    const invalid = cases.filter((c) => !c.verdict.valid);
    for (const c of invalid) {
      const failed = c.verdict.checks.filter((k) => !k.passed).map((k) => k.name);
      expect([["assurance claim is supported"], ["inputs match the record"]]).toContainEqual(
        failed,
      );
    }
    expect(invalid.length).toBeLessThan(cases.length / 4);
  });
});

function failedChecks(m: MutatedCase): string[] {
  return m.verdict.checks.filter((k) => !k.passed).map((k) => k.name);
}

const sameExcept = (
  a: CrossCheckCase,
  b: MutatedCase,
  keys: ("record" | "inputs" | "commitment")[],
) => {
  for (const k of ["record", "inputs", "commitment"] as const) {
    if (!keys.includes(k)) expect(b[k], k).toEqual(a[k]);
  }
};

describe("mutated copies", () => {
  const r = new CaseRandom("ab".repeat(32));
  const valid = cases.filter((c) => c.verdict.valid);

  it("reorders two differing inputs and nothing else", () => {
    for (const c of valid) {
      const m = mutateCase(c, "reorder-entries", r);
      if (!m) continue;
      sameExcept(c, m, ["inputs"]);
      const key = (x: unknown) => JSON.stringify(x);
      const before = (c.inputs.entries ?? c.inputs.names ?? c.inputs.items)!.map(key);
      const after = (m.inputs.entries ?? m.inputs.names ?? m.inputs.items)!.map(key);
      expect(after).not.toEqual(before);
      expect([...after].sort()).toEqual([...before].sort());
      expect(failedChecks(m)).toContain("inputs match the record");
    }
  });

  it("changes one weight", () => {
    for (const c of valid.filter((x) => (x.inputs.entries ?? []).length > 0)) {
      const m = mutateCase(c, "change-weight", r)!;
      sameExcept(c, m, ["inputs"]);
      const diff = m.inputs.entries!.filter(
        (e, i) => JSON.stringify(e) !== JSON.stringify(c.inputs.entries![i]),
      );
      expect(diff).toHaveLength(1);
      expect(diff[0]!.weight).not.toBe(
        c.inputs.entries![m.inputs.entries!.indexOf(diff[0]!)]!.weight ?? 1,
      );
      expect(failedChecks(m)).toContain("inputs match the record");
    }
  });

  it("shortens the outcome by one", () => {
    for (const c of valid.filter((x) => x.record.outcome.length > 0)) {
      const m = mutateCase(c, "shorten-outcome", r)!;
      sameExcept(c, m, ["record"]);
      expect(m.record.outcome).toEqual(c.record.outcome.slice(0, -1));
      expect(failedChecks(m)).toEqual(["outcome replays from the witness"]);
    }
  });

  it("alters the witness, the commitment or the published commitment by one digit", () => {
    for (const c of valid) {
      const w = mutateCase(c, "alter-witness", r)!;
      sameExcept(c, w, ["record"]);
      expect(w.record.witness).not.toBe(c.record.witness);
      expect(w.record.witness).toMatch(/^[0-9a-f]{64}$/);
      expect(failedChecks(w)).toContain("commitment matches the witness");
      const k = mutateCase(c, "alter-commitment", r)!;
      expect(k.record.commitment).not.toBe(c.record.commitment);
      expect(failedChecks(k)).toEqual(["commitment matches the witness"]);
      const p = mutateCase(c, "alter-published-commitment", r);
      if (c.commitment === undefined) expect(p).toBeNull();
      else
        expect(failedChecks(p!)).toEqual(["witness matches the commitment published beforehand"]);
    }
  });

  it("changes only the letter case of what it names", () => {
    const seen = new Set<string>();
    for (const c of valid) {
      const m = mutateCase(c, "change-case", r)!;
      seen.add(m.description.replace(/\d+/, "N"));
      const before = caseJson(c);
      const after = caseJson({ ...m, id: c.id, verdict: c.verdict });
      expect(after).not.toBe(before);
      expect(after.toUpperCase()).toBe(before.toUpperCase());
      // Upper-case hex still denotes the same witness; everything else now fails.
      if (m.description === "witness in upper case" || m.description.startsWith("published")) {
        expect(m.verdict.valid).toBe(true);
      } else {
        expect(m.verdict.valid).toBe(false);
      }
    }
    expect(seen.size).toBeGreaterThanOrEqual(5);
  });

  it("recomputes every verdict with the engine", () => {
    for (const c of cases.slice(0, 50)) {
      for (const kind of MUTATION_KINDS) {
        const m = mutateCase(c, kind, r);
        if (m) expect(verdictFromLine(caseJson(m))).toEqual(m.verdict);
      }
    }
  });
});
