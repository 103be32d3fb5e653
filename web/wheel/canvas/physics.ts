// The spin planner: a short power phase, a coast under constant plus speed-proportional friction
// that carries the wheel a little past the winner's slice centre, and a critically damped
// roll-back onto that centre. Everything is closed-form so any frame can be computed directly.

export const TAU = Math.PI * 2;
/** The pointer sits at the top of the wheel. */
export const POINTER_ANGLE = -Math.PI / 2;
export const DEFAULT_DURATION_MS = 4400;
const TAP_POWER_MS = 110;
const TAP_EXTRA_TURNS = 2;

export type LaunchKind = "tap" | "flick";

export interface LaunchDescription {
  readonly startRotation: number;
  readonly omega0: number;
  readonly direction: 1 | -1;
  readonly launch: LaunchKind;
}

export interface SpinPlan {
  readonly startRotation: number;
  readonly direction: 1 | -1;
  readonly omega0: number;
  readonly muC: number;
  readonly muV: number;
  readonly friction: number;
  readonly distance: number;
  readonly powerMs: number;
  readonly totalTime: number;
  readonly coastEndRotation: number;
  readonly finalRotation: number;
  readonly overshoot: number;
}

export interface SettlePlan {
  readonly finalRotation: number;
  readonly coastEndRotation: number;
  readonly overshoot: number;
  readonly durationMs: number;
  readonly omegaN: number;
}

/** x mod 2π in [0, 2π). */
export function mod2pi(x: number): number {
  const r = x % TAU;
  return r < 0 ? r + TAU : r;
}

/** Speeds above 40 rad/s bend towards 110 rad/s; nonsense speeds give 0. */
export function softCap(omega: number): number {
  if (!Number.isFinite(omega) || omega <= 0) return 0;
  if (omega <= 40) return omega;
  const excess = omega - 40;
  return 40 + (excess * 70) / (excess + 70);
}

function safeDuration(durationMs: number): number {
  return Number.isFinite(durationMs) ? durationMs : DEFAULT_DURATION_MS;
}

/** Launch speed of a tap (Spin, hub, Space); `u` in [0, 1) only varies the number of turns. */
export function tapSpeed(durationMs: number, u: number): number {
  const d = safeDuration(durationMs);
  const base = 11.5 + 7.5 * Math.min(1.35, 4400 / Math.max(1500, d));
  return softCap(base * (0.68 + 0.64 * u));
}

export function flickSpeed(releaseSpeed: number): number {
  return softCap(1.08 * Math.abs(releaseSpeed));
}

export function frictionFor(durationMs: number): { muC: number; muV: number } {
  const d = safeDuration(durationMs);
  const c = 14 / Math.min(30, Math.max(1.4, d / 1000));
  return { muC: 0.62 * c, muV: (0.38 * c) / 14 };
}

export function timeBudget(durationMs: number): number {
  return Math.max(16, 1.1 * Math.min(30, Math.max(0, safeDuration(durationMs) / 1000)));
}

const LINEAR = 1e-8;

export function stopTime(omega: number, muC: number, muV: number): number {
  if (muV < LINEAR) return omega / muC;
  return Math.log(1 + (muV * omega) / muC) / muV;
}

export function stopDistance(omega: number, muC: number, muV: number): number {
  if (muV < LINEAR) return (omega * omega) / (2 * muC);
  return omega / muV - (muC / muV) * stopTime(omega, muC, muV);
}

export function coastSpeed(omega: number, muC: number, muV: number, t: number): number {
  if (muV < LINEAR) return Math.max(0, omega - muC * t);
  return Math.max(0, (omega + muC / muV) * Math.exp(-muV * t) - muC / muV);
}

export function coastDistance(omega: number, muC: number, muV: number, t: number): number {
  const tc = Math.min(Math.max(0, t), stopTime(omega, muC, muV));
  if (muV < LINEAR) return omega * tc - (muC * tc * tc) / 2;
  return ((omega + muC / muV) / muV) * (1 - Math.exp(-muV * tc)) - (muC / muV) * tc;
}

/** How far past the slice centre the coast ends; never leaves the winning slice. */
export function overshootFor(halfSweep: number, omega: number): number {
  if (!(halfSweep > 0.02)) return 0;
  const m = 0.76 * halfSweep;
  return 0.1 * m + (1 - Math.exp(-omega / 16)) * 0.9 * m;
}

/** The rotation that puts the pointer on a slice centre at angle `centre`. */
export function rotationForCentre(centre: number): number {
  return POINTER_ANGLE - centre;
}

export interface PlanInput {
  readonly startRotation: number;
  readonly targetRotation: number;
  readonly speed: number;
  readonly direction: number;
  readonly durationMs: number;
  /** Half the winning slice's sweep; π/8 when unknown. */
  readonly halfSweep?: number;
  readonly launch: LaunchKind;
}

export function planSpin(input: PlanInput): SpinPlan {
  const d = safeDuration(input.durationMs);
  let omega = softCap(input.speed);
  if (omega === 0) omega = tapSpeed(d, 0.5);
  const direction: 1 | -1 = input.direction < 0 ? -1 : 1;
  const tap = input.launch === "tap";
  const halfSweep = input.halfSweep ?? Math.PI / 8;

  let a = mod2pi(input.targetRotation - input.startRotation);
  if (direction === -1) a -= TAU;
  const offset = Math.abs(a);
  const overshoot = overshootFor(halfSweep, omega);
  const minDistance = offset + overshoot + (tap ? TAP_EXTRA_TURNS : 0) * TAU;
  let distance = minDistance;

  const base = frictionFor(d);
  const natural = stopDistance(omega, base.muC, base.muV);
  if (natural > distance) distance += Math.floor((natural - distance) / TAU + 0.5) * TAU;

  let powerMs = tap ? TAP_POWER_MS : 0;
  if (0.5 * omega * (powerMs / 1000) > 0.28 * distance) powerMs = 0;
  const powerTime = powerMs / 1000;

  let muC = base.muC;
  let muV = base.muV;
  let coastTime = 0;
  const fit = () => {
    const coast = distance - 0.5 * omega * powerTime;
    const n = stopDistance(omega, base.muC, base.muV);
    if (coast <= 1e-12) {
      // Nothing left to travel: the coast is empty.
      muC = base.muC;
      muV = base.muV;
      coastTime = 0;
      return;
    }
    const k = n === 0 ? 1 : n / coast;
    muC = base.muC * k;
    muV = base.muV * k;
    coastTime = stopTime(omega, muC, muV);
  };
  fit();

  const budget = timeBudget(d);
  while (powerTime + coastTime > budget && distance - TAU >= minDistance - 1e-9) {
    distance -= TAU;
    fit();
  }
  if (powerTime + coastTime > budget + 0.05) {
    const coast = distance - 0.5 * omega * powerTime;
    const window = Math.max(0.8, budget - powerTime);
    omega = Math.max(omega, (2 * coast) / window);
    fit();
  }

  const coastEndRotation = input.startRotation + direction * distance;
  return {
    startRotation: input.startRotation,
    direction,
    omega0: omega,
    muC,
    muV,
    friction: muC + muV * omega,
    distance,
    powerMs,
    totalTime: powerTime + coastTime,
    coastEndRotation,
    finalRotation: coastEndRotation - direction * overshoot,
    overshoot,
  };
}

export function settlePlan(plan: SpinPlan): SettlePlan | null {
  const delta = plan.coastEndRotation - plan.finalRotation;
  if (Math.abs(delta) < 1e-5) return null;
  const durationMs = 260 + Math.min(780, 620 * Math.sqrt(Math.abs(delta) / 0.28));
  return {
    finalRotation: plan.finalRotation,
    coastEndRotation: plan.coastEndRotation,
    overshoot: delta,
    durationMs,
    omegaN: 6.2 / (durationMs / 1000),
  };
}

export interface MotionFrame {
  readonly rotation: number;
  /** Angular speed in rad/s; 0 while settling. */
  readonly speed: number;
  readonly done: boolean;
}

/** The wheel's state `t` seconds after launch. */
export function motionAt(plan: SpinPlan, settle: SettlePlan | null, t: number): MotionFrame {
  const tp = plan.powerMs / 1000;
  const { omega0: w, direction: dir, muC, muV } = plan;
  if (t <= tp && tp > 0) {
    const angle = 0.5 * (w / tp) * t * t;
    return { rotation: plan.startRotation + dir * angle, speed: (w * t) / tp, done: false };
  }
  if (t < plan.totalTime) {
    const angle = Math.min(plan.distance, 0.5 * w * tp + coastDistance(w, muC, muV, t - tp));
    return {
      rotation: plan.startRotation + dir * angle,
      speed: coastSpeed(w, muC, muV, t - tp),
      done: false,
    };
  }
  const settleSeconds = settle ? settle.durationMs / 1000 : 0;
  const tau = t - plan.totalTime;
  if (!settle || tau >= settleSeconds) {
    return { rotation: plan.finalRotation, speed: 0, done: true };
  }
  const decay = Math.exp(-settle.omegaN * tau) * (1 + settle.omegaN * tau);
  return { rotation: settle.finalRotation + settle.overshoot * decay, speed: 0, done: false };
}

/** Seconds from launch until the wheel rests. */
export function planDuration(plan: SpinPlan, settle: SettlePlan | null): number {
  return plan.totalTime + (settle ? settle.durationMs / 1000 : 0);
}
