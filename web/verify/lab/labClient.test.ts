import { describe, expect, it } from "vitest";
import { runFairnessLab, seededWitnesses } from "./fairnessLab";
import { startLab, type LabProgress } from "./labClient";

const SEED = "3c".repeat(32);
const entries = ["Ann", "Bo", "Cy"].map((text, i) => ({ id: `e${i}`, text, weight: i + 1 }));

describe("lab runs in the page", () => {
  it("reports progress per chunk and ends with the same run as one call", async () => {
    const progress: LabProgress[] = [];
    const handle = startLab(
      { entries, spins: 6000, weighted: true, seed: SEED },
      (p) => progress.push(p),
      "page",
    );
    const run = await handle.result;
    const direct = runFairnessLab(entries, { spins: 6000, weighted: true }, seededWitnesses(SEED));
    expect({ ...run!, elapsedMs: 0 }).toEqual({ ...direct, elapsedMs: 0 });
    expect(progress).toEqual([
      { type: "progress", done: 2500, total: 6000 },
      { type: "progress", done: 5000, total: 6000 },
      { type: "progress", done: 6000, total: 6000 },
    ]);
  });

  it("stops at the next chunk when cancelled and gives no result", async () => {
    const progress: number[] = [];
    const handle = startLab(
      { entries, spins: 50_000, weighted: false, seed: SEED },
      (p) => {
        progress.push(p.done);
        handle.cancel();
      },
      "page",
    );
    expect(await handle.result).toBeNull();
    expect(progress).toEqual([2500]);
  });

  it("refuses to pretend when a worker was asked for and none exists", () => {
    expect(() => startLab({ entries, spins: 100, weighted: false }, undefined, "worker")).toThrow();
  });
});
