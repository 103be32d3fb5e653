import { describe, expect, it } from "vitest";
import { parseRecordInputs, parseReplayInputs, recordInputsFromWheel } from "./inputs";
import { loadVectors } from "./testing/vectors";

const v = loadVectors<{
  parseRecordInputs: { name: string; value: unknown; inputs: unknown }[];
  parseReplayInputs: { name: string; value: unknown; inputs: unknown }[];
}>("parse.json");

describe("record inputs", () => {
  it.each(v.parseRecordInputs)("reads stored inputs: $name", ({ value, inputs }) => {
    expect(parseRecordInputs(value) ?? null).toEqual(inputs);
  });

  it.each(v.parseReplayInputs)("reads replay inputs: $name", ({ value, inputs }) => {
    expect(parseReplayInputs(value)).toEqual(inputs);
  });

  it("reduces a wheel to the fields a replay needs", () => {
    const wheel = {
      entries: [
        { id: "a", text: "Ann", weight: 2, enabled: true, color: "#fff", imageUrl: "x" },
        { id: "b", text: "Bo", enabled: false },
      ],
      settings: { weightedEntries: true, spinDurationMs: 4000 },
    };
    expect(recordInputsFromWheel(wheel, 3, true)).toEqual({
      entries: [
        { id: "a", text: "Ann", weight: 2, enabled: true },
        { id: "b", text: "Bo", weight: 1, enabled: false },
      ],
      options: { weighted: true, winnerCount: 3, allowRepeats: true },
    });
    expect(recordInputsFromWheel({ entries: [] }).options).toEqual({
      weighted: false,
      winnerCount: 1,
      allowRepeats: false,
    });
  });
});
