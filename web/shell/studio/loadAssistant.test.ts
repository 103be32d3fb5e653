import { describe, expect, it } from "vitest";
import { runInIdleSteps } from "./loadAssistant";

describe("runInIdleSteps", () => {
  it("runs one step per idle period, in order, past a step that throws", () => {
    const ran: string[] = [];
    const queue: (() => void)[] = [];
    runInIdleSteps(
      [
        () => ran.push("a"),
        () => {
          throw new Error("broken table");
        },
        () => ran.push("c"),
      ],
      (run) => queue.push(run),
    );
    const periods: string[][] = [];
    while (queue.length > 0) {
      queue.shift()!();
      periods.push([...ran]);
    }
    expect(periods).toEqual([["a"], ["a"], ["a", "c"], ["a", "c"]]);
  });
});
