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
import { inputDigest, sampleLines, teamsLines, winnersLines } from "../canonical";
import { parseReplayInputs } from "../inputs";
import { drawRecordJson, makeDrawRecord, parseDrawRecord } from "../record";
import { verifyDraw } from "../verify";
import { DOMAINS, type DrawRecord } from "../types";
import type { RecordVerdict } from "../types";

// Numbers beyond the double range, which JSON.parse reads as Infinity (or 0 below it): both engines
// must read the same texts the same way and reach the same verdict.
const HUGE = "1" + "0".repeat(309);
const BEYOND_DOUBLES: { name: string; domain: string; inputs: string; outcome?: string }[] = [
  {
    name: "winners weights",
    domain: DOMAINS.winners,
    inputs: `{"entries":[{"id":"a","text":"A","weight":1e400},{"id":"b","text":"B","weight":-${HUGE}},{"id":"c","text":"C","weight":1e-400}],"options":{"weighted":true,"winnerCount":2}}`,
  },
  {
    name: "winners count",
    domain: DOMAINS.winners,
    inputs: `{"entries":[{"id":"a","text":"A"},{"id":"b","text":"B"},{"id":"c","text":"C"}],"options":{"weighted":false,"winnerCount":${HUGE},"allowRepeats":false}}`,
  },
  {
    name: "team count",
    domain: DOMAINS.teams,
    inputs: `{"names":["A","B","C","D"],"teamCount":1E400}`,
  },
  {
    name: "sample size",
    domain: DOMAINS.sample,
    inputs: `{"items":["A","B","C"],"sampleSize":-1e+400}`,
  },
  {
    name: "outcome element",
    domain: DOMAINS.winners,
    inputs: `{"entries":[{"id":"Infinity","text":"A"},{"id":"b","text":"B"}],"options":{}}`,
    outcome: "[1e400]",
  },
];

function beyondDoublesLine(c: (typeof BEYOND_DOUBLES)[number], witness: Uint8Array) {
  const inputs = parseReplayInputs(JSON.parse(c.inputs));
  const lines =
    c.domain === DOMAINS.teams
      ? teamsLines(inputs.names ?? [], inputs.teamCount)
      : c.domain === DOMAINS.sample
        ? sampleLines(inputs.items ?? [], inputs.sampleSize)
        : winnersLines(inputs.entries ?? [], inputs.options);
  const record: DrawRecord = makeDrawRecord(c.domain, lines, witness, ["a"], "receipt");
  // The record drawn from these inputs replays when its outcome is the engine's own.
  const replayed = verifyDraw(record, inputs).checks.find(
    (k) => k.name === "outcome replays from the witness",
  );
  const outcomeText = replayed?.detail?.replace(/^replaying gave /, "");
  const outcome = outcomeText === undefined ? record.outcome : outcomeText.split(", ");
  const json = drawRecordJson({ ...record, outcome });
  const recordText = c.outcome
    ? json.replace(/"outcome":\[[^\]]*\]/, `"outcome":${c.outcome}`)
    : json;
  const verdict = verifyDraw(parseDrawRecord(JSON.parse(recordText))!, inputs);
  expect(inputDigest(c.domain, lines)).toBe(record.inputDigest);
  return { line: `{"record":${recordText},"inputs":${c.inputs}}`, verdict };
}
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

  it("reads numbers beyond the double range as JSON.parse does", () => {
    const witness = new Uint8Array(32).fill(5);
    const built = BEYOND_DOUBLES.map((c) => ({ name: c.name, ...beyondDoublesLine(c, witness) }));
    const file = join(dir, "beyond.jsonl");
    writeFileSync(file, built.map((b) => b.line + "\n").join(""));
    const result = run(["--batch", file]);
    expect(result.stderr).toBe("");
    const lines = result.stdout.trimEnd().split("\n");
    built.forEach((b, i) => expect(JSON.parse(lines[i]!), b.name).toStrictEqual(b.verdict));
    expect(built.some((b) => b.verdict.valid)).toBe(true);

    // The general reader (a record file) reaches the same verdicts as the batch reader.
    built.forEach((b) => {
      const parsed = b.line.match(/^\{"record":(.*),"inputs":(.*)\}$/)!;
      writeFileSync(join(dir, "r.json"), parsed[1]!);
      writeFileSync(join(dir, "i.json"), parsed[2]!);
      const single = run([join(dir, "r.json"), "--inputs", join(dir, "i.json"), "--json"]);
      expect(JSON.parse(single.stdout), b.name).toStrictEqual(b.verdict);
    });
  });
});
