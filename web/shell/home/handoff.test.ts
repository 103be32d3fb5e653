import { expect, test } from "vitest";
import { parseHandoff } from "./handoff";

const NOW = 1_000_000;
const raw = (value: object) => JSON.stringify(value);

test.each([
  ["a spin", raw({ kind: "spin", wheelId: "w1", at: NOW - 1000 }), { kind: "spin", wheelId: "w1" }],
  ["a sample spin", raw({ kind: "spin-sample", at: NOW }), { kind: "spin-sample" }],
  ["a share", raw({ kind: "share", mode: "slots", at: NOW }), { kind: "share", mode: "slots" }],
  ["older than 30 s", raw({ kind: "new-wheel", at: NOW - 30_001 }), undefined],
  ["from the future", raw({ kind: "new-wheel", at: NOW + 1 }), undefined],
  ["a time that is not a number", raw({ kind: "new-wheel", at: "1000000" }), undefined],
  ["an empty wheel id", raw({ kind: "open", wheelId: "", at: NOW }), undefined],
  ["a missing sheet id", raw({ kind: "open-sheet", at: NOW }), undefined],
  ["an unknown share mode", raw({ kind: "share", mode: "teams", at: NOW }), undefined],
  ["an unknown kind", raw({ kind: "explode", at: NOW }), undefined],
  ["damaged text", "{kind:", undefined],
  ["nothing stored", null, undefined],
])("%s", (_name, stored, expected) => {
  expect(parseHandoff(stored, NOW)).toEqual(expected);
});
