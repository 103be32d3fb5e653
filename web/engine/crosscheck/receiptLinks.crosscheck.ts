/**
 * Receipt links made by the front end, and tampered copies, checked by `turnaki-verify --link`:
 * its verdict and its drawn rows (with their mismatch marks) must equal `checkReceiptRows`, and a
 * link the page cannot read must be one the verifier cannot read either. Links reach the verifier
 * as an argument, through standard input and from a file (long ones only from a file).
 */
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { RECEIPT_UNREADABLE, checkReceiptRows, decodeReceiptLink } from "../receiptLink";
import { CaseRandom } from "./generate";
import { receiptLinkCases } from "./receiptLinks";

const ORIGINALS = 240;
const ARGUMENT_LIMIT = 100_000;

const verifier = process.env.TURNAKI_VERIFY;
const seed = process.env.TURNAKI_CROSSCHECK_SEED ?? new CaseRandom().seed;
const dir = mkdtempSync(join(tmpdir(), "turnaki-links-"));

afterAll(() => rmSync(dir, { recursive: true, force: true }));

describe("turnaki-verify --link agrees with the verification page", () => {
  it("gives the same verdict and rows for every link and tampered copy", () => {
    if (!verifier) throw new Error("TURNAKI_VERIFY must name the turnaki-verify executable");
    console.log(`receipt-link cross-check seed ${seed} (TURNAKI_CROSSCHECK_SEED repeats it)`);
    const cases = receiptLinkCases(ORIGINALS, new CaseRandom(seed));
    const seen = { valid: 0, invalid: 0, unreadable: 0, file: 0, stdin: 0 };
    const mismatches: unknown[] = [];
    cases.forEach((c, i) => {
      const url = `https://turnaki.app/verify${c.link}`;
      let args: string[];
      let input: string | undefined;
      if (url.length > ARGUMENT_LIMIT || i % 3 === 0) {
        const file = join(dir, `${i}.txt`);
        writeFileSync(file, `${url}\n`);
        args = ["--link", `@${file}`, "--json"];
        seen.file++;
      } else if (i % 3 === 1) {
        args = ["--link", "-", "--json"];
        input = url;
        seen.stdin++;
      } else {
        args = ["--link", c.link, "--json"];
      }
      const run = spawnSync(verifier, args, { encoding: "utf8", input, maxBuffer: 1 << 28 });
      const bundle = decodeReceiptLink(c.link);
      let expected: unknown;
      let got: unknown;
      if (bundle === RECEIPT_UNREADABLE || bundle === null) {
        seen.unreadable++;
        expected = {
          status: 2,
          stderr: "This receipt link can't be read. Open it again from the draw.",
        };
        got = { status: run.status, stderr: run.stderr.trim().replace(/^turnaki-verify: /, "") };
      } else {
        const { verdict, rows } = checkReceiptRows(bundle);
        seen[verdict.valid ? "valid" : "invalid"]++;
        expected = { status: verdict.valid ? 0 : 1, ...verdict, rows };
        try {
          got = { status: run.status, ...(JSON.parse(run.stdout) as object) };
        } catch {
          got = { status: run.status, stdout: run.stdout.slice(0, 200), stderr: run.stderr };
        }
      }
      try {
        expect(got).toStrictEqual(expected);
      } catch {
        mismatches.push({ id: c.id, change: c.change, expected, got });
      }
    });
    expect(mismatches.slice(0, 3), `${mismatches.length} mismatches, seed ${seed}`).toEqual([]);
    // The run covered every outcome and every way of passing a link.
    expect(
      Object.values(seen).every((n) => n > 0),
      JSON.stringify(seen),
    ).toBe(true);
  });
});
