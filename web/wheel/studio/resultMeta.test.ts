import { expect, test } from "vitest";
import type { HistoryEntry } from "../documents";
import { resultOdds } from "./resultMeta";

const entry = (weights: number[], weighted: boolean, winnerCount = 1): HistoryEntry => ({
  id: "h",
  winnerText: "B",
  timestamp: "2026-01-01T00:00:00.000Z",
  wheelId: "w",
  wheelTitle: "W",
  spinNumber: 1,
  entryCount: weights.length,
  winnerRemoved: false,
  winnerEntryId: "b",
  recordInputs: {
    entries: weights.map((weight, i) => ({
      id: "abc"[i]!,
      text: "ABC"[i]!,
      weight,
      enabled: true,
    })),
    options: { weighted, winnerCount, allowRepeats: false },
  },
});

test.each([
  ["unweighted", entry([1, 2, 1], false), { kind: "equal", count: 3 }],
  ["weighted 1, 2, 1", entry([1, 2, 1], true), { kind: "weighted", count: 3, chance: 0.5 }],
  ["weighted but equal", entry([2, 2], true), { kind: "equal", count: 2 }],
  ["several winners", entry([1, 1], false, 2), { kind: "unknown" }],
])("%s", (_name, given, odds) => {
  expect(resultOdds(given)).toEqual(odds);
});
