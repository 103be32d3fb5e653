import { afterEach, describe, expect, it, vi } from "vitest";
import { registerBeforeSignOut, runBeforeSignOut } from "./beforeSignOut";

describe("work before sign-out", () => {
  const cleanups: Array<() => void> = [];
  afterEach(() => {
    cleanups.splice(0).forEach((cleanup) => cleanup());
    vi.useRealTimers();
  });

  it("waits for every registered step, ignores failures, forgets removed ones", async () => {
    const done: string[] = [];
    cleanups.push(
      registerBeforeSignOut(async () => {
        await Promise.resolve();
        done.push("flush");
      }),
      registerBeforeSignOut(async () => {
        throw new Error("offline");
      }),
    );
    const removed = registerBeforeSignOut(async () => void done.push("removed"));
    removed();
    await runBeforeSignOut();
    expect(done).toEqual(["flush"]);
  });

  it("stops waiting on a step that never ends after the limit", async () => {
    vi.useFakeTimers();
    cleanups.push(registerBeforeSignOut(() => new Promise<void>(() => {})));
    let finished = false;
    const run = runBeforeSignOut(20_000).then(() => (finished = true));
    await vi.advanceTimersByTimeAsync(19_999);
    expect(finished).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await run;
    expect(finished).toBe(true);
  });
});
