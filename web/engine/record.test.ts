import { describe, expect, it } from "vitest";
import { drawRecordJson, jsonValueText, makeDrawRecord, parseDrawRecord } from "./record";
import {
  recordedShuffle,
  recordedTeams,
  recordedTeamsFresh,
  recordedWinners,
  recordedWinnersFresh,
} from "./recorded";
import { hexBytes, loadVectors } from "./testing/vectors";
import { sampleLines } from "./canonical";
import { sample } from "./draws";
import { DOMAINS, type DrawRecord, type ReplayInputs } from "./types";
import { verifyDraw } from "./verify";

const records = loadVectors<{
  cases: {
    name: string;
    witness: string;
    inputs: ReplayInputs;
    record: DrawRecord;
    json: string;
  }[];
}>("records.json");
const parse = loadVectors<{
  parseDrawRecord: { name: string; value: unknown; record: DrawRecord | null }[];
}>("parse.json");

function remake(c: (typeof records.cases)[number]): DrawRecord {
  const w = hexBytes(c.witness);
  const i = c.inputs;
  const assurance = c.record.assurance;
  switch (c.record.domain) {
    case DOMAINS.winners:
      return recordedWinners(w, i.entries ?? [], i.options, assurance).record;
    case DOMAINS.teams:
      return recordedTeams(w, i.names ?? [], i.teamCount, assurance).record;
    case DOMAINS.shuffle:
      return recordedShuffle(w, i.items ?? [], String, assurance).record;
    default: {
      const items = i.items ?? [];
      return makeDrawRecord(
        DOMAINS.sample,
        sampleLines(items, i.sampleSize),
        w,
        sample(w, items, i.sampleSize),
        assurance,
      );
    }
  }
}

describe("draw records", () => {
  it.each(records.cases)("records $name", (c) => {
    const record = remake(c);
    expect(record).toEqual(c.record);
    expect(drawRecordJson(record)).toBe(c.json);
  });

  it.each(parse.parseDrawRecord)("parses: $name", ({ value, record }) => {
    expect(parseDrawRecord(value) ?? null).toEqual(record);
  });

  it("writes the JSON keys in record order whatever order the object has", () => {
    const r = records.cases[0]!.record;
    const shuffled = Object.fromEntries(Object.entries(r).reverse()) as unknown as DrawRecord;
    expect(Object.keys(JSON.parse(drawRecordJson(shuffled)) as object)).toEqual([
      "engine",
      "engineVersion",
      "domain",
      "inputDigest",
      "witness",
      "commitment",
      "outcome",
      "assurance",
    ]);
  });

  it("records a shuffle of objects through the mapping, and it replays", () => {
    const items = [{ n: "Ann" }, { n: "Bo" }, { n: "Cy" }];
    const { outcome, record } = recordedShuffle(new Uint8Array(32), items, (x) => x.n);
    expect(record.outcome).toEqual(outcome.map((x) => x.n));
    expect(verifyDraw(record, { items: ["Ann", "Bo", "Cy"] }).valid).toBe(true);
  });

  it("makes fresh records that replay, each with its own witness", () => {
    const entries = [
      { id: "a", text: "A" },
      { id: "b", text: "B" },
    ];
    const one = recordedWinnersFresh(entries, { winnerCount: 2 }).record;
    const two = recordedWinnersFresh(entries, { winnerCount: 2 }).record;
    expect(one.witness).not.toBe(two.witness);
    expect(verifyDraw(one, { entries, options: { winnerCount: 2 } }).valid).toBe(true);
    const split = recordedTeamsFresh(["a", "b", "c"], 2, "committed");
    expect(split.record.assurance).toBe("committed");
    expect(
      verifyDraw(split.record, { names: ["a", "b", "c"], teamCount: 2 }, split.record.commitment)
        .valid,
    ).toBe(true);
  });

  it("turns hostile outcome elements into text without throwing", () => {
    let deep: unknown = [];
    for (let i = 0; i < 200_000; i++) deep = [deep];
    expect(jsonValueText(deep)).toBe("");
    expect(jsonValueText({ toString: 1, valueOf: 2 })).toBe("[object Object]");
    expect(
      parseDrawRecord({ ...records.cases[0]!.record, outcome: [deep, { toString: null }] })
        ?.outcome,
    ).toEqual(["", "[object Object]"]);
  });
});
