// @vitest-environment jsdom
import { afterEach, expect, test } from "vitest";
import { parseRoute } from "../../base";
import { useWheelLibrary } from "../../wheel";
import { HANDOFF_KEY, writeHandoff } from "../home/handoff";
import { takeHandoff, tryHandoff } from "./homeHandoff";

afterEach(() => sessionStorage.clear());

test("a new-wheel hand-off adds one wheel and is cleared, though the change calls back in", () => {
  useWheelLibrary.getState().replaceAll({});
  const before = useWheelLibrary.getState().wheels.length;
  const route = parseRoute("/wheelspin");
  writeHandoff({ kind: "new-wheel" });
  takeHandoff();
  // As the studio listens: every change of the library tries the hand-off again.
  const stop = useWheelLibrary.subscribe(() => tryHandoff(route, Date.now()));
  try {
    tryHandoff(route, Date.now());
  } finally {
    stop();
  }
  expect(useWheelLibrary.getState().wheels.length).toBe(before + 1);
  expect(sessionStorage.getItem(HANDOFF_KEY)).toBeNull();
  // A later attempt (the next change, a new start) finds nothing to do.
  takeHandoff();
  tryHandoff(route, Date.now());
  expect(useWheelLibrary.getState().wheels.length).toBe(before + 1);
});
