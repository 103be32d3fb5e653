import { describe, expect, it } from "vitest";
import {
  digestText,
  inputDigest,
  sampleLines,
  shuffleLines,
  teamsLines,
  winnersLines,
} from "./canonical";
import { loadVectors } from "./testing/vectors";
import { DOMAINS, type ReplayInputs } from "./types";

const v = loadVectors<{
  cases: {
    name: string;
    domain: string;
    inputs: ReplayInputs;
    lines: string[];
    digestText: string;
    inputDigest: string;
  }[];
}>("canonical.json");

function linesOf(domain: string, i: ReplayInputs): string[] {
  if (domain === DOMAINS.winners) return winnersLines(i.entries ?? [], i.options);
  if (domain === DOMAINS.teams) return teamsLines(i.names ?? [], i.teamCount);
  if (domain === DOMAINS.shuffle) return shuffleLines(i.items ?? []);
  return sampleLines(i.items ?? [], i.sampleSize);
}

describe("canonical lines", () => {
  it.each(v.cases)("$name", (c) => {
    const lines = linesOf(c.domain, c.inputs);
    expect(lines).toEqual(c.lines);
    expect(digestText(c.domain, lines)).toBe(c.digestText);
    expect(inputDigest(c.domain, lines)).toBe(c.inputDigest);
  });

  it("writes the worked example exactly", () => {
    const lines = winnersLines(
      [
        { id: "a1", text: "Ann", weight: 2, enabled: true },
        { id: "b2", text: "Bo ", enabled: false },
      ],
      { weighted: true, winnerCount: 1, allowRepeats: false },
    );
    expect(lines).toEqual([
      "2:a1|3:Ann|1:2|4:true",
      "2:b2|3:Bo |1:1|5:false",
      "weighted=true",
      "count=1",
      "repeats=false",
    ]);
    expect(digestText(DOMAINS.winners, lines)).toBe(
      "turnaki/winners/v1|21:2:a1|3:Ann|1:2|4:true|22:2:b2|3:Bo |1:1|5:false|13:weighted=true|7:count=1|13:repeats=false",
    );
  });

  it("keeps texts with bars and colons apart from their neighbours", () => {
    const a = winnersLines([{ id: "x", text: "a|1:b" }]);
    const b = winnersLines([
      { id: "x", text: "a" },
      { id: "b", text: "" },
    ]);
    expect(inputDigest(DOMAINS.winners, a)).not.toBe(inputDigest(DOMAINS.winners, b));
    expect(winnersLines([{ id: "e", text: "🎉" }])[0]).toBe("1:e|2:🎉|1:1|4:true");
  });
});
