import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { MoveGesture, type GestureTimers } from "./moveGesture";

const timers: GestureTimers = {
  set: (callback, ms) => setTimeout(callback, ms) as unknown as number,
  clear: (id) => clearTimeout(id),
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

type Step = ["move", number, number] | ["wait", number];

test.each<[string, string, Step[], string]>([
  ["mouse: 5 px is still a tap", "mouse", [["move", 3, 4]], "tap"],
  ["mouse: 6 px starts a drag", "mouse", [["move", 6, 0]], "drop"],
  ["pen behaves like the mouse", "pen", [["move", 0, 7]], "drop"],
  ["touch: a quick tap", "touch", [["wait", 100]], "tap"],
  [
    "touch: a 160 ms hold starts a drag",
    "touch",
    [
      ["wait", 160],
      ["move", 40, 0],
    ],
    "drop",
  ],
  [
    "touch: 8 px of wobble during the hold is allowed",
    "touch",
    [
      ["move", 8, 0],
      ["wait", 160],
    ],
    "drop",
  ],
  [
    "touch: moving 9 px first is a scroll",
    "touch",
    [
      ["move", 9, 0],
      ["wait", 200],
    ],
    "none",
  ],
  ["touch: held only 159 ms", "touch", [["wait", 159]], "tap"],
])("%s", (_name, pointer, steps, expected) => {
  const started = vi.fn();
  const gesture = new MoveGesture(0, 0, pointer, started, timers);
  let x = 0;
  let y = 0;
  for (const step of steps) {
    if (step[0] === "wait") vi.advanceTimersByTime(step[1]);
    else {
      [, x, y] = step;
      gesture.move(x, y);
    }
  }
  const result = gesture.end(x, y);
  expect(result.kind).toBe(expected);
  expect(started).toHaveBeenCalledTimes(expected === "drop" ? 1 : 0);
});
