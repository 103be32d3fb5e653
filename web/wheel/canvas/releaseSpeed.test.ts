import { expect, test } from "vitest";
import { releaseSpeed } from "./WheelCanvas";

const samples = (points: Array<[number, number]>) =>
  points.map(([time, angle]) => ({ time, angle }));

test.each([
  // steady drag: 1 rad over the last 50 ms
  [
    "steady",
    samples([
      [0, 0],
      [50, 0.5],
      [100, 1.5],
    ]),
    20,
  ],
  // only samples inside the last 72 ms count
  [
    "old samples ignored",
    samples([
      [0, 0],
      [200, 0],
      [250, 1],
    ]),
    20,
  ],
  // a lone recent sample falls back to the one before it
  [
    "lone sample",
    samples([
      [0, 0],
      [100, -1],
    ]),
    -10,
  ],
  // under 8 ms apart is no measurement
  [
    "too quick",
    samples([
      [0, 0],
      [5, 1],
    ]),
    0,
  ],
  ["empty", [], 0],
])("%s", (_name, given, speed) => {
  expect(releaseSpeed(given)).toBeCloseTo(speed, 9);
});
