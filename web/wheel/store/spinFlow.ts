import { t, tp } from "../../base";
import { queueUsage } from "../../library";
import { announce, showToast } from "../../ui";
import type { HistoryEntry, Wheel } from "../documents";
import type { LaunchDescription } from "../canvas/physics";
import {
  eligibleCount,
  recordResults,
  selectSpin,
  type SpinResult,
  type SpinSelection,
  type WinnerRef,
} from "./controller";
import { liveSpinGate, studioEffects } from "./effects";
import { activeWheel, useWheelLibrary } from "./wheelLibraryStore";

/** What the spin flow needs from a wheel view: land on a winner, answer its text ("" if not). */
export interface WheelAnimator {
  spin(target: WinnerRef, launch?: LaunchDescription): Promise<string>;
  /** Stops a spin that ran past its cut-off, so the view is free for the next one. */
  cancel?(): void;
}

const animators = new Map<string, WheelAnimator>();

/** A wheel view offers itself for spins of one wheel; returns the way to withdraw. */
export function registerWheelAnimator(wheelId: string, animator: WheelAnimator): () => void {
  animators.set(wheelId, animator);
  return () => {
    if (animators.get(wheelId) === animator) animators.delete(wheelId);
  };
}

/** Synchronous spin lock: set before the first asynchronous step so a second trigger in the
 *  same frame is refused even before React has seen `isSpinning`. */
let spinLocked = false;

export function isSpinLocked(): boolean {
  return spinLocked;
}

export function spinCutoffMs(durationMs: number): number {
  return Math.max(18000, Math.min(40000, durationMs + 10000));
}

/** The animation's answer, or "" when it does not come back before the cut-off. */
function animateWithCutoff(
  animator: WheelAnimator | undefined,
  target: WinnerRef,
  cutoffMs: number,
): Promise<string> {
  if (!animator) return Promise.resolve("");
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      animator.cancel?.();
      resolve("");
    }, cutoffMs);
    animator.spin(target).then(
      (text) => {
        clearTimeout(timer);
        resolve(text);
      },
      () => {
        clearTimeout(timer);
        resolve("");
      },
    );
  });
}

/**
 * Animates the wheel view registered for `wheel` to a winner drawn elsewhere (the stream
 * overlay's own spin), with the usual cut-off; answers the landed text, "" when none.
 */
export function animateSpin(wheel: Wheel, target: WinnerRef): Promise<string> {
  return animateWithCutoff(
    animators.get(wheel.id),
    target,
    spinCutoffMs(wheel.settings.spinDurationMs),
  );
}

export type SpinRefusal =
  | "no-wheel"
  | "spin-in-progress"
  | "needs-entries"
  | "live-guest-control"
  | "insufficient-unique-entries"
  | "empty";

export type SpinOutcome =
  | { readonly status: "completed"; readonly entries: readonly HistoryEntry[] }
  | { readonly status: "refused"; readonly reason: SpinRefusal }
  | { readonly status: "no-result" };

function confettiFor(count: number, colors: readonly string[], several: [number, number]) {
  const effects = studioEffects();
  if (effects.reducedMotion()) return;
  const [particleCount, spread] = count > 1 ? several : [90, 64];
  effects.confetti({ particleCount, spread, originY: 0.58, colors });
}

/** The results a selection records: one per winner, in place order, with the draw's receipt. */
export function resultsOf(wheel: Wheel, selection: SpinSelection): SpinResult[] {
  return selection.winners.map((w, i) => ({
    wheelId: wheel.id,
    winnerText: w.text,
    winnerEntryId: w.id,
    ...(selection.record ? { record: selection.record } : {}),
    recordInputs: selection.recordInputs,
    place: i + 1,
  }));
}

/** Tells the user why a spin cannot start; returns the refusal, or undefined when it can. */
function refuseSelection(selection: SpinSelection, wheel: Wheel): SpinRefusal | undefined {
  if (selection.status === "insufficient-unique-entries") {
    const count = selection.enabledEntryCount;
    showToast(
      t("toast.notEnoughEntries", {
        count,
        entryWord: tp("toast.entryWord", count),
        winners: selection.requestedWinnerCount,
      }),
      "error",
    );
    return "insufficient-unique-entries";
  }
  if (selection.status === "empty") {
    if (wheel.settings.raffleMode && selection.requestedWinnerCount > 1) {
      showToast(t("toast.addEntriesRaffle"), "error");
    }
    return "empty";
  }
  return undefined;
}

/**
 * One spin of the active wheel: draw first, then animate to the drawn winner, then record.
 * Refusals never leave the idle state; a draw failure propagates with nothing recorded.
 */
export async function spinActiveWheel(): Promise<SpinOutcome> {
  const store = useWheelLibrary.getState();
  const wheel = activeWheel(store);
  if (!wheel) return { status: "refused", reason: "no-wheel" };
  if (spinLocked || store.isSpinning) return { status: "refused", reason: "spin-in-progress" };
  if (eligibleCount(wheel) < 2) return { status: "refused", reason: "needs-entries" };
  const live = liveSpinGate();
  if (live.viewerHasControl()) {
    showToast(t("toast.viewerControl"), "error");
    return { status: "refused", reason: "live-guest-control" };
  }
  const selection = selectSpin(wheel);
  const refusal = refuseSelection(selection, wheel);
  if (refusal) return { status: "refused", reason: refusal };

  const effects = studioEffects();
  spinLocked = true;
  store.setStudioView({ isSpinning: true, stageResult: null });
  effects.stopWinSounds();
  effects.spinStart(wheel);
  try {
    const eachWinner =
      wheel.settings.spinForEachWinner &&
      wheel.settings.raffleMode &&
      selection.winners.length > 1 &&
      !live.hostingRoom();
    const targets = eachWinner ? selection.winners : [selection.animationWinner as WinnerRef];
    const cutoff = spinCutoffMs(wheel.settings.spinDurationMs);
    for (const target of targets) {
      effects.launch(wheel);
      const landed = await animateWithCutoff(animators.get(wheel.id), target, cutoff);
      if (landed !== target.text) return { status: "no-result" };
    }
    const entries = recordResults(resultsOf(wheel, selection));
    present(entries, false);
    const after = activeWheel() ?? wheel;
    effects.win(after, entries.length);
    confettiFor(entries.length, wheel.settings.colorPalette, [130, 78]);
    queueUsage("wheel_spin");
    return { status: "completed", entries };
  } finally {
    spinLocked = false;
    useWheelLibrary.getState().setStudioView({ isSpinning: false });
    effects.spinStop();
  }
}

/**
 * Says a recorded result to screen readers: one winner with its draw number, several under
 * `heading` ("Winners" unless the tool names its own), in the order shown.
 */
export function announceResults(entries: readonly HistoryEntry[], heading?: string): void {
  const first = entries[0];
  if (!first) return;
  if (entries.length === 1) {
    announce(`${t("result.winnerDraw", { number: first.spinNumber })}: ${first.winnerText}`);
    return;
  }
  const ranked = entries.some((e) => e.place !== undefined);
  const shown = ranked ? [...entries].sort((a, b) => (a.place ?? 0) - (b.place ?? 0)) : entries;
  announce(`${heading ?? t("result.winners")}: ${shown.map((e) => e.winnerText).join(", ")}`);
}

/** One result outside multi view goes on the stage; anything else opens the pop-up. */
function present(entries: readonly HistoryEntry[], multi: boolean): void {
  if (entries.length === 0) return;
  announceResults(entries);
  const store = useWheelLibrary.getState();
  if (entries.length === 1 && !multi)
    store.setStudioView({ stageResult: entries, popupResult: null });
  else store.setStudioView({ popupResult: entries });
}

/** Answers of the external spin request (the assistant's "spin the wheel"). */
export type SpinRequestAnswer =
  | { readonly status: "completed"; readonly entries: readonly HistoryEntry[] }
  | { readonly status: "cancelled" }
  | {
      readonly status: "failed";
      readonly code:
        "wheel-not-active" | "spin-in-progress" | "live-guest-control" | "spin-not-completed";
    };

export async function requestStudioSpin(wheelId?: string): Promise<SpinRequestAnswer> {
  const store = useWheelLibrary.getState();
  if (wheelId !== undefined && wheelId !== store.activeWheelId) {
    return { status: "failed", code: "wheel-not-active" };
  }
  if (spinLocked || store.isSpinning) return { status: "failed", code: "spin-in-progress" };
  if (liveSpinGate().viewerHasControl()) return { status: "failed", code: "live-guest-control" };
  const outcome = await spinActiveWheel();
  if (outcome.status === "completed") return outcome;
  if (outcome.status === "no-result") return { status: "failed", code: "spin-not-completed" };
  if (outcome.reason === "spin-in-progress") return { status: "failed", code: "spin-in-progress" };
  if (outcome.reason === "live-guest-control") {
    return { status: "failed", code: "live-guest-control" };
  }
  return { status: "cancelled" };
}

// ---- Multi view: several wheels spin at once, results are recorded when the batch ends ----

interface QueuedSpin {
  readonly wheelId: string;
  readonly seq: number;
}

interface FinishedRow {
  readonly seq: number;
  readonly result: SpinResult;
}

/** The request queue of multi view; one batch at a time. */
export class MultiSpinQueue {
  private readonly active = new Set<string>();
  private readonly queued: QueuedSpin[] = [];
  private rows: FinishedRow[] = [];
  private drawn = new Map<string, WinnerRef[]>();
  private seq = 0;
  private batchWheels: Wheel[] = [];
  /** Resolves when the current batch has been recorded. */
  private batchDone: Promise<readonly HistoryEntry[]> | null = null;
  private resolveBatch: ((entries: readonly HistoryEntry[]) => void) | null = null;

  get busy(): boolean {
    return this.active.size > 0 || this.queued.length > 0;
  }

  /** "Spin all": every given wheel with at least two eligible entries. */
  spinAll(wheelIds: readonly string[]): Promise<readonly HistoryEntry[]> | null {
    const wheels = useWheelLibrary.getState().wheels.filter((w) => wheelIds.includes(w.id));
    if (wheels.some((w) => eligibleCount(w) < 2)) showToast(t("studio.needsEntries"), "error");
    const ready = wheels.filter((w) => eligibleCount(w) >= 2);
    let done: Promise<readonly HistoryEntry[]> | null = null;
    for (const w of ready) done = this.request(w.id);
    return done;
  }

  /** One wheel's spin: starts at once, or waits behind that wheel's running spin. */
  request(wheelId: string): Promise<readonly HistoryEntry[]> | null {
    if (liveSpinGate().viewerHasControl()) {
      showToast(t("toast.viewerControl"), "error");
      return null;
    }
    if (!this.busy) {
      if (spinLocked) return null; // a single-wheel spin is running
      this.openBatch(wheelId);
    }
    const spin = { wheelId, seq: ++this.seq };
    if (this.active.has(wheelId)) this.queued.push(spin);
    else this.start(spin);
    return this.batchDone;
  }

  private openBatch(wheelId: string): void {
    spinLocked = true;
    this.rows = [];
    this.drawn = new Map();
    this.batchWheels = [];
    this.batchDone = new Promise((resolve) => (this.resolveBatch = resolve));
    const store = useWheelLibrary.getState();
    store.setStudioView({ isSpinning: true, stageResult: null });
    const wheel = store.wheels.find((w) => w.id === wheelId);
    studioEffects().stopWinSounds();
    if (wheel) studioEffects().spinStart(wheel);
  }

  private start(spin: QueuedSpin): void {
    this.active.add(spin.wheelId);
    void this.run(spin)
      .catch((error: unknown) => {
        // A failed draw ends this wheel's spin without rows; the batch carries on.
        console.error(error);
      })
      .finally(() => this.finish(spin.wheelId));
  }

  private async run(spin: QueuedSpin): Promise<void> {
    const stored = useWheelLibrary.getState().wheels.find((w) => w.id === spin.wheelId);
    if (!stored) return;
    const wheel = this.withoutDrawnWinners(stored);
    if (eligibleCount(wheel) < 2) {
      showToast(t("studio.needsEntries"), "error");
      return;
    }
    const selection = selectSpin(wheel);
    if (refuseSelection(selection, wheel)) return;
    this.drawn.set(wheel.id, [...(this.drawn.get(wheel.id) ?? []), ...selection.winners]);
    if (!this.batchWheels.some((w) => w.id === wheel.id)) this.batchWheels.push(stored);
    studioEffects().launch(stored);
    const target = selection.animationWinner as WinnerRef;
    const landed = await animateWithCutoff(
      animators.get(wheel.id),
      target,
      spinCutoffMs(wheel.settings.spinDurationMs),
    );
    if (landed !== target.text) return;
    for (const result of resultsOf(wheel, selection)) this.rows.push({ seq: spin.seq, result });
  }

  /** Removal after spin, applied in advance so a queued spin cannot draw a name about to go. */
  private withoutDrawnWinners(wheel: Wheel): Wheel {
    const drawn = this.drawn.get(wheel.id) ?? [];
    if (!wheel.settings.removeWinnerOnSpin || drawn.length === 0) return wheel;
    const ids = new Set(drawn.map((w) => w.id));
    const entries =
      wheel.settings.removalStrategy === "delete"
        ? wheel.entries.filter((e) => !ids.has(e.id))
        : wheel.entries.map((e) => (ids.has(e.id) ? { ...e, enabled: false } : e));
    return { ...wheel, entries };
  }

  private finish(wheelId: string): void {
    this.active.delete(wheelId);
    const next = this.queued.findIndex((q) => q.wheelId === wheelId);
    if (next >= 0) {
      const [spin] = this.queued.splice(next, 1);
      this.start(spin as QueuedSpin);
      return;
    }
    if (!this.busy) this.closeBatch();
  }

  private closeBatch(): void {
    const rows = [...this.rows].sort((a, b) => a.seq - b.seq);
    let entries: HistoryEntry[] = [];
    try {
      entries = recordResults(rows.map((r) => r.result));
      present(entries, true);
      const effects = studioEffects();
      const first = this.batchWheels[0];
      if (entries.length > 0 && first) {
        effects.win(first, entries.length);
        const colors = this.batchWheels.flatMap((w) => w.settings.colorPalette).slice(0, 12);
        confettiFor(entries.length, colors, [150, 84]);
        queueUsage("wheel_spin", entries.length);
      }
    } finally {
      spinLocked = false;
      useWheelLibrary.getState().setStudioView({ isSpinning: false });
      studioEffects().spinStop();
      this.resolveBatch?.(entries);
      this.resolveBatch = null;
    }
  }
}

export const multiSpinQueue = new MultiSpinQueue();
