// Undo of a 10,000-entry wheel change: the three-way merge that takes a Quillo edit back while
// keeping what changed since. Goal: p95 under 50 ms.
import { undoWheelStore, type QuilloWheel, type WheelStoreState } from "../assistant";

const GOAL_P95_MS = 50;
const ROUNDS = 40;

const settings = {
  weightedEntries: false,
  raffleMode: false,
  winnerCount: 1,
  removeWinnerOnSpin: false,
  removalStrategy: "disable",
  allowDuplicateWinners: false,
};

function wheel(id: string, entries: number, offset = 0): QuilloWheel {
  return {
    id,
    title: `Wheel ${id}`,
    entries: Array.from({ length: entries }, (_, i) => ({
      id: `${id}-e${offset + i}`,
      text: `Name ${offset + i}`,
      weight: 1,
      enabled: true,
    })),
    settings,
    history: [],
    updatedAt: "2026-01-01T00:00:00.000Z",
  };
}

// Before: 20 entries. The change: 10,000 entries added in one step. Since then: the wheel was
// renamed by hand, which the undo must keep.
const base: WheelStoreState = { wheels: [wheel("a", 20), wheel("b", 500)], activeWheelId: "a" };
const added = wheel("a", 10_000, 20).entries;
const theirs: WheelStoreState = {
  ...base,
  wheels: [
    { ...base.wheels[0]!, entries: [...base.wheels[0]!.entries, ...added] },
    base.wheels[1]!,
  ],
};
const current: WheelStoreState = {
  ...theirs,
  wheels: [{ ...theirs.wheels[0]!, title: "Renamed by hand" }, theirs.wheels[1]!],
};

const times: number[] = [];
for (let i = 0; i < ROUNDS; i += 1) {
  const started = performance.now();
  const outcome = undoWheelStore(base, theirs, current, "2026-01-02T00:00:00.000Z");
  times.push(performance.now() - started);
  if (!outcome.ok || outcome.state.wheels[0]!.entries.length !== 20)
    throw new Error("the undo did not take the 10,000 entries back");
  if (outcome.state.wheels[0]!.title !== "Renamed by hand")
    throw new Error("a later edit was lost");
}
times.sort((a, b) => a - b);
const p95 = times[Math.floor(times.length * 0.95)]!;
const ok = p95 < GOAL_P95_MS;
console.log(
  `undo of a 10,000-entry change: p95 ${p95.toFixed(2)} ms (goal < ${GOAL_P95_MS} ms) ${ok ? "ok" : "FAIL"}`,
);
process.exit(ok ? 0 : 1);
