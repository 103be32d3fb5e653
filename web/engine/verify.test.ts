import { describe, expect, it } from "vitest";
import { parseReplayInputs } from "./inputs";
import { parseDrawRecord } from "./record";
import { recordedWinners } from "./recorded";
import { loadVectors } from "./testing/vectors";
import type { DrawRecord, RecordVerdict } from "./types";
import { checkRecordIntegrity, verifyDraw } from "./verify";

const v = loadVectors<{
  cases: {
    name: string;
    mode: "integrity" | "replay";
    record: unknown;
    inputs?: unknown;
    commitment?: string;
    verdict: RecordVerdict;
  }[];
}>("verify.json");

describe("verification", () => {
  it.each(v.cases)("$name", (c) => {
    const record = parseDrawRecord(c.record)!;
    const verdict =
      c.mode === "integrity"
        ? checkRecordIntegrity(record)
        : verifyDraw(record, parseReplayInputs(c.inputs), c.commitment);
    expect(verdict).toEqual(c.verdict);
  });

  it("names the checks in order for a committed draw", () => {
    const entries = [
      { id: "a", text: "A" },
      { id: "b", text: "B" },
    ];
    const { record } = recordedWinners(new Uint8Array(32).fill(1), entries, {}, "committed");
    const names = verifyDraw(record, { entries }, record.commitment).checks.map((c) => c.name);
    expect(names).toEqual([
      "record was produced by a compatible engine",
      "witness is well formed",
      "inputs match the record",
      "commitment matches the witness",
      "witness matches the commitment published beforehand",
      "outcome replays from the witness",
    ]);
  });

  it("never throws on odd records or inputs", () => {
    const base = recordedWinners(new Uint8Array(32), [{ id: "a", text: "A" }]).record;
    const odd: DrawRecord[] = [
      { ...base, witness: "\ud800".repeat(64) },
      { ...base, domain: "" },
      { ...base, outcome: Array.from({ length: 100_000 }, () => "a") },
      { ...base, domain: "turnaki/teams/v1", witness: "ff".repeat(32) },
    ];
    for (const record of odd) {
      for (const inputs of [
        {},
        {
          entries: [{ id: "a", text: "A", weight: Number.MAX_VALUE }],
          options: { winnerCount: Infinity, allowRepeats: true },
        },
        { names: ["x"], teamCount: -Infinity, items: [], sampleSize: NaN },
      ]) {
        expect(() => verifyDraw(record, inputs)).not.toThrow();
        expect(verifyDraw(record, inputs).valid).toBe(false);
      }
      expect(() => checkRecordIntegrity(record)).not.toThrow();
    }
  });
});
