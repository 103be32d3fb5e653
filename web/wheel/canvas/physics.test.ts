import { describe, expect, test } from "vitest";
import {
  TAU,
  flickSpeed,
  mod2pi,
  motionAt,
  overshootFor,
  planDuration,
  planSpin,
  settlePlan,
  softCap,
  tapSpeed,
  timeBudget,
  type LaunchKind,
} from "./physics";

/** Deterministic pseudo-random numbers so failures reproduce. */
function lcg(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 4294967296;
  };
}

/** Signed angular distance between two rotations, in (−π, π]. */
function angleGap(a: number, b: number): number {
  const d = mod2pi(a - b);
  return d > Math.PI ? d - TAU : d;
}

describe("launch speed", () => {
  test.each([
    [0, 0],
    [-5, 0],
    [Number.NaN, 0],
    [30, 30],
    [40, 40],
    [110, 40 + (70 * 70) / 140],
  ])("softCap(%j) = %j", (w, expected) => {
    expect(softCap(w)).toBeCloseTo(expected, 12);
  });

  test("a 1000 rad/s flick is capped near 110", () => {
    expect(flickSpeed(-1000)).toBeGreaterThan(105);
    expect(flickSpeed(-1000)).toBeLessThan(110);
  });

  test("the default duration taps between 10.625 and 20.625 rad/s", () => {
    expect(tapSpeed(8000, 0)).toBeCloseTo(10.625, 12);
    expect(tapSpeed(8000, 0.999999)).toBeLessThan(20.625);
    expect(tapSpeed(8000, 0.999999)).toBeGreaterThan(20.62);
  });
});

describe("planSpin", () => {
  test("lands exactly on the target centre over thousands of random spins, both directions", () => {
    const rand = lcg(12345);
    let worst = 0;
    for (let i = 0; i < 4000; i++) {
      const launch: LaunchKind = rand() < 0.5 ? "tap" : "flick";
      const direction = launch === "tap" || rand() < 0.5 ? 1 : -1;
      const slices = 2 + Math.floor(rand() * 500);
      const halfSweep = (Math.PI / slices) * (0.2 + rand() * 1.8);
      const durationMs = 2500 + Math.floor(rand() * 111) * 250;
      const speed = launch === "tap" ? tapSpeed(durationMs, rand()) : flickSpeed(rand() * 400);
      const startRotation = (rand() - 0.5) * 200;
      const targetRotation = (rand() - 0.5) * 20;
      const plan = planSpin({
        startRotation,
        targetRotation,
        speed,
        direction,
        durationMs,
        halfSweep,
        launch,
      });
      const settle = settlePlan(plan);
      const rest = motionAt(plan, settle, planDuration(plan, settle) + 0.001);
      expect(rest.done).toBe(true);
      worst = Math.max(worst, Math.abs(angleGap(rest.rotation, targetRotation)));
      // the motion runs in the launch direction until the coast ends
      const mid = motionAt(plan, settle, plan.totalTime / 2).rotation;
      expect(Math.sign(mid - startRotation) || direction).toBe(direction);
      // the overshoot never leaves the winning slice
      expect(plan.overshoot).toBeLessThan(halfSweep);
      // the speed-up that rescues an over-long plan is estimated, so allow it a little slack
      expect(plan.totalTime).toBeLessThanOrEqual(timeBudget(durationMs) + 0.5);
    }
    expect(worst).toBeLessThan(1e-6);
  });

  test("the coast ends at the planned distance and the settle starts where the coast ended", () => {
    const plan = planSpin({
      startRotation: 1,
      targetRotation: 0.3,
      speed: 15,
      direction: 1,
      durationMs: 8000,
      halfSweep: 0.3,
      launch: "tap",
    });
    const settle = settlePlan(plan);
    expect(settle).not.toBeNull();
    const atCoastEnd = motionAt(plan, settle, plan.totalTime);
    expect(atCoastEnd.rotation).toBeCloseTo(plan.coastEndRotation, 9);
    expect(plan.distance / TAU).toBeGreaterThan(2);
    expect(plan.powerMs).toBe(110);
  });

  test("a half sweep of 0.02 rad or less gets no overshoot and no roll-back", () => {
    expect(overshootFor(0.02, 50)).toBe(0);
    const plan = planSpin({
      startRotation: 0,
      targetRotation: 2,
      speed: 12,
      direction: -1,
      durationMs: 8000,
      halfSweep: 0.02,
      launch: "flick",
    });
    expect(plan.overshoot).toBe(0);
    expect(settlePlan(plan)).toBeNull();
    expect(plan.finalRotation).toBe(plan.coastEndRotation);
  });

  test("overshoot runs from 7.6% towards 76% of the half sweep with speed", () => {
    expect(overshootFor(1, 0)).toBeCloseTo(0.076, 12);
    expect(overshootFor(1, 1e6)).toBeCloseTo(0.76, 9);
  });

  test("a 30 s duration drops whole turns until the spin fits its 33 s budget", () => {
    const plan = planSpin({
      startRotation: 0,
      targetRotation: 1,
      speed: 110,
      direction: 1,
      durationMs: 30000,
      launch: "tap",
    });
    expect(plan.totalTime).toBeLessThanOrEqual(33 + 0.05);
    expect(Math.abs(angleGap(plan.finalRotation, 1))).toBeLessThan(1e-9);
  });

  test("a launch without speed uses the middle tap speed", () => {
    const plan = planSpin({
      startRotation: 0,
      targetRotation: 1,
      speed: 0,
      direction: 0,
      durationMs: 8000,
      launch: "tap",
    });
    expect(plan.direction).toBe(1);
    expect(plan.omega0).toBeCloseTo(tapSpeed(8000, 0.5), 9);
  });
});
