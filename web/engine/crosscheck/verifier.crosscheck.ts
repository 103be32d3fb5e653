/**
 * The front end's engine and the C++ verifier must agree bit for bit: thousands of random draws of
 * every domain, and a mutated copy of each, replayed by `turnaki-verify`, whose verdicts must equal
 * `verifyDraw`'s check by check. TURNAKI_VERIFY names the verifier; TURNAKI_CROSSCHECK_SEED (64 hex
 * digits) repeats a run, and each run prints the seed it used.
 */
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { drawRecordJson } from "../record";
import type { RecordVerdict } from "../types";
import {
  CaseRandom,
  caseJson,
  generateDrawCases,
  mutatedCopies,
  type CrossCheckCase,
  type MutatedCase,
} from "./generate";

const CASES = 3000;
// Cases also checked one by one through the command's file mode.
const SINGLE_RUNS = 40;

const verifier = process.env.TURNAKI_VERIFY;
const seed = process.env.TURNAKI_CROSSCHECK_SEED ?? new CaseRandom().seed;

interface Mismatch {
  id: string;
  change?: string;
  expected: unknown;
  got: unknown;
}

function run(args: string[], input?: string) {
  const result = spawnSync(verifier!, args, {
    encoding: "utf8",
    input,
    maxBuffer: 1 << 30,
  });
  if (result.error) throw result.error;
  return result;
}

function describeCase(c: CrossCheckCase | MutatedCase): string | undefined {
  return "description" in c ? `${c.mutation}: ${c.description}` : undefined;
}

describe("turnaki-verify agrees with verifyDraw", () => {
  let dir = "";
  let cases: (CrossCheckCase | MutatedCase)[] = [];

  beforeAll(() => {
    if (!verifier) throw new Error("TURNAKI_VERIFY must name the turnaki-verify executable");
    console.log(`cross-check seed ${seed} (TURNAKI_CROSSCHECK_SEED repeats this run)`);
    const random = new CaseRandom(seed);
    const originals = generateDrawCases(CASES, seed);
    cases = originals.flatMap((c) => [c, ...mutatedCopies(c, random)]);
    dir = mkdtempSync(join(tmpdir(), "turnaki-crosscheck-"));
  });

  afterAll(() => {
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  it("covers every mutation and both verdicts", () => {
    const kinds = new Set(cases.map((c) => ("mutation" in c ? c.mutation : "original")));
    expect(kinds.size).toBe(8);
    expect(cases.some((c) => c.verdict.valid)).toBe(true);
    expect(cases.some((c) => !c.verdict.valid)).toBe(true);
  });

  it("gives the same verdict for every case and mutated copy, check by check", () => {
    const file = join(dir, "cases.jsonl");
    writeFileSync(file, cases.map((c) => caseJson(c) + "\n").join(""));
    const result = run(["--batch", file]);
    expect(result.stderr).toBe("");
    const lines = result.stdout.split("\n");
    expect(lines.pop()).toBe("");
    expect(lines).toHaveLength(cases.length);

    const mismatches: Mismatch[] = [];
    cases.forEach((c, i) => {
      const got = JSON.parse(lines[i]!) as RecordVerdict | { error: string };
      try {
        expect(got).toStrictEqual(c.verdict);
      } catch {
        mismatches.push({ id: c.id, change: describeCase(c), expected: c.verdict, got });
      }
    });
    expect(mismatches.slice(0, 5), `${mismatches.length} mismatches, seed ${seed}`).toEqual([]);
    expect(result.status).toBe(cases.every((c) => c.verdict.valid) ? 0 : 1);
  });

  it("gives the same verdict and exit status from record and inputs files", () => {
    const picked = cases.filter((_, i) => i % Math.floor(cases.length / SINGLE_RUNS) === 0);
    for (const c of picked) {
      const record = join(dir, "record.json");
      const inputs = join(dir, "inputs.json");
      writeFileSync(record, drawRecordJson(c.record));
      writeFileSync(inputs, JSON.stringify(c.inputs));
      const args = [record, "--inputs", inputs];
      if (c.commitment !== undefined) args.push("--commitment", c.commitment);
      const json = run([...args, "--json"]);
      expect(JSON.parse(json.stdout), `${c.id}, seed ${seed}`).toStrictEqual(c.verdict);
      expect(json.status).toBe(c.verdict.valid ? 0 : 1);

      const text = run(args);
      const lines = text.stdout.trimEnd().split("\n");
      expect(lines).toHaveLength(c.verdict.checks.length + 1);
      expect(lines.at(-1)).toBe(c.verdict.valid ? "valid" : "invalid");
      c.verdict.checks.forEach((check, k) => {
        expect(lines[k]!.startsWith(`${check.passed ? "pass" : "FAIL"}  ${check.name}`)).toBe(true);
      });
    }
  });
});
