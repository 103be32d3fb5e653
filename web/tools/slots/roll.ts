import { t, tp } from "../../base";
import type { DrawRecord, RecordInputs } from "../../engine";
import { queueUsage } from "../../library";
import { showToast } from "../../ui";
import {
  activeWheel,
  announceResults,
  isSpinLocked,
  recordResults,
  selectSpin,
  studioEffects,
  useWheelLibrary,
  type HistoryEntry,
  type SpinResult,
  type SpinSelection,
  type Wheel,
} from "../../wheel";
import { useSlotsRoll, type AnimationTarget } from "./rollStore";
import { canRoll, reelSet } from "./reelSet";
import { reelRows } from "./strip";
import { completionDelayMs, rollTimes, tickTimes } from "./timing";

/** One drawn winner of one reel, in reel order. */
export interface RollItem {
  readonly wheel: Wheel;
  readonly winnerText: string;
  readonly winnerEntryId: string;
  readonly record?: DrawRecord;
  readonly recordInputs: RecordInputs;
  readonly place?: number;
}

export type RollRefusal = "cannot-roll" | "roll-in-progress" | "not-ready";

export type RollStart =
  | { readonly status: "started"; readonly items: readonly RollItem[]; readonly lengthMs: number }
  | { readonly status: "refused"; readonly reason: RollRefusal };

/** What a live room is told when a roll starts: per reel, where it lands and how long it rolls. */
export interface RollBroadcast {
  readonly wheelId: string;
  readonly winnerText: string;
  readonly winnerEntryId: string;
  readonly durationMs: number;
}

let broadcastRoll: ((spins: readonly RollBroadcast[]) => void) | null = null;

/** The live room registers here while it is open; `null` when it closes. */
export function setRollBroadcast(
  listener: ((spins: readonly RollBroadcast[]) => void) | null,
): void {
  broadcastRoll = listener;
}

/** The timers of the running roll; cleared together when it ends or is abandoned. */
let timers: ReturnType<typeof setTimeout>[] = [];
/** Starts the running roll's clock (ticks and completion) once; null when none is waiting. */
let startClock: { readonly seq: number; readonly start: () => void } | null = null;

/**
 * How long a roll waits for its strips to report that they move before its clock starts anyway
 * (no reel on screen, or a page the browser stopped drawing).
 */
export const STRIP_START_GRACE_MS = 1_000;
let listeners: Array<(entries: readonly HistoryEntry[] | null) => void> = [];

function clearTimers(): void {
  for (const id of timers) clearTimeout(id);
  timers = [];
  startClock = null;
}

/**
 * A reel's strip of roll `seq` has begun to move. The roll's clock counts from the first such
 * moment, not from the click: the strips start a couple of frames (and, on a busy page, a few
 * hundred milliseconds) later, and the result must follow the last stop by the full pause.
 */
export function reelsStarted(seq: number): void {
  if (startClock?.seq !== seq) return;
  const { start } = startClock;
  startClock = null;
  start();
}

function settle(entries: readonly HistoryEntry[] | null): void {
  const waiting = listeners;
  listeners = [];
  for (const listener of waiting) listener(entries);
}

function endRolling(): void {
  clearTimers();
  useSlotsRoll.setState({ rolling: false });
  useWheelLibrary.getState().setStudioView({ isSpinning: false });
}

function busy(): boolean {
  return useSlotsRoll.getState().rolling || isSpinLocked() || useWheelLibrary.getState().isSpinning;
}

/** The reels of the current set, as the studio shows them. */
export function currentReels(): Wheel[] {
  return reelSet(useWheelLibrary.getState());
}

/** Tells the user why a reel's draw could not be made (the first such reel). */
function reportNotReady(wheel: Wheel, selection: SpinSelection): void {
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
  } else if (wheel.settings.raffleMode && selection.requestedWinnerCount > 1) {
    showToast(t("toast.addEntriesRaffle"), "error");
  }
}

function itemsOf(wheel: Wheel, selection: SpinSelection): RollItem[] {
  const ranked = selection.winners.length > 1;
  return selection.winners.map((w, i) => ({
    wheel,
    winnerText: w.text,
    winnerEntryId: w.id,
    ...(selection.record ? { record: selection.record } : {}),
    recordInputs: selection.recordInputs,
    ...(ranked ? { place: i + 1 } : {}),
  }));
}

/**
 * One roll of the reel set: every reel's draw is made (with its receipt) before any reel moves;
 * then the reels roll, the ticks play, and the result is recorded when the last reel has stopped.
 * Throws only when the engine has no secure random source, with nothing changed.
 */
export function startRoll(): RollStart {
  if (busy()) return { status: "refused", reason: "roll-in-progress" };
  const reels = currentReels();
  if (!canRoll(reels)) return { status: "refused", reason: "cannot-roll" };

  const selections = reels.map((wheel) => ({ wheel, selection: selectSpin(wheel) }));
  const notReady = selections.find(({ selection }) => selection.status !== "ready");
  if (notReady) {
    reportNotReady(notReady.wheel, notReady.selection);
    return { status: "refused", reason: "not-ready" };
  }
  const items = selections.flatMap(({ wheel, selection }) => itemsOf(wheel, selection));
  if (items.length === 0) return { status: "refused", reason: "not-ready" };

  const seq = useSlotsRoll.getState().seq + 1;
  const { reels: durations, lengthMs } = rollTimes(reels.map((w) => w.settings.spinDurationMs));
  const targets: Record<string, AnimationTarget> = {};
  selections.forEach(({ wheel, selection }, i) => {
    const winner = selection.animationWinner;
    if (!winner) return;
    targets[wheel.id] = {
      wheelId: wheel.id,
      winnerText: winner.text,
      winnerEntryId: winner.id,
      seq,
      durationMs: durations[i] as number,
      rows: reelRows(wheel, ""),
    };
  });

  const effects = studioEffects();
  effects.stopWinSounds();
  useWheelLibrary.getState().setStudioView({ isSpinning: true, stageResult: null });
  useSlotsRoll.setState({ seq, rolling: true, targets, shownResult: null });

  try {
    broadcastRoll?.(
      Object.values(targets).map(({ wheelId, winnerText, winnerEntryId, durationMs }) => ({
        wheelId,
        winnerText,
        winnerEntryId: winnerEntryId ?? "",
        durationMs,
      })),
    );
  } catch (error) {
    // A room that cannot send keeps the roll going here.
    console.error(error);
  }

  const reduced = effects.reducedMotion();
  const sounding = reels.find((w) => w.settings.soundEnabled);
  const start = () => {
    if (!reduced && sounding) {
      for (const at of tickTimes(lengthMs)) {
        timers.push(setTimeout(() => effects.tick(sounding, 0), at));
      }
    }
    timers.push(
      setTimeout(
        () => {
          clearTimers();
          let entries: HistoryEntry[] = [];
          try {
            entries = complete(items);
          } finally {
            endRolling();
            settle(entries);
          }
        },
        completionDelayMs(lengthMs, reduced),
      ),
    );
  };
  startClock = { seq, start };
  timers.push(setTimeout(() => reelsStarted(seq), STRIP_START_GRACE_MS));
  return { status: "started", items, lengthMs };
}

/** Records the roll in each reel's history, then shows and celebrates it. */
function complete(items: readonly RollItem[]): HistoryEntry[] {
  const results: SpinResult[] = items.map((item) => ({
    wheelId: item.wheel.id,
    winnerText: item.winnerText,
    winnerEntryId: item.winnerEntryId,
    ...(item.record ? { record: item.record } : {}),
    recordInputs: item.recordInputs,
    ...(item.place !== undefined ? { place: item.place } : {}),
  }));
  const entries = recordResults(results);
  if (entries.length === 0) return entries;
  queueUsage("slot_spin", entries.length);
  useSlotsRoll.setState({ shownResult: entries });
  announceResults(entries, t("result.roll"));
  const effects = studioEffects();
  const byId = new Map(items.map((i) => [i.wheel.id, i.wheel]));
  const reels = entries.map((e) => byId.get(e.wheelId)).filter((w): w is Wheel => !!w);
  const sounding = reels.find((w) => w.settings.soundEnabled);
  if (sounding) effects.win(sounding, entries.length);
  if (!effects.reducedMotion()) {
    const [particleCount, spread] = entries.length > 1 ? [150, 84] : [90, 64];
    const colors = reels.flatMap((w) => w.settings.colorPalette).slice(0, 12);
    effects.confetti({ particleCount, spread, originY: 0.58, colors });
  }
  return entries;
}

/** Leaving Slots during a roll: the roll ends with nothing recorded or shown. */
export function abandonRoll(): void {
  if (!useSlotsRoll.getState().rolling) return;
  endRolling();
  settle(null);
}

export type SlotsRollAnswer =
  | { readonly status: "completed"; readonly items: readonly HistoryEntry[] }
  | { readonly status: "cancelled" }
  | {
      readonly status: "failed";
      readonly code: "slots-not-active" | "roll-in-progress" | "slot-roll-not-completed";
    };

export const ROLL_WAIT_MS = 20_000;

const nextFrame = () =>
  new Promise<void>((resolve) => {
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(() => resolve());
    else setTimeout(resolve, 16);
  });

/** A roll asked for by another part of the program (the assistant). */
export async function requestSlotsRoll(signal?: AbortSignal): Promise<SlotsRollAnswer> {
  const library = useWheelLibrary.getState();
  if (library.spinMode !== "slots" || !useSlotsRoll.getState().mounted)
    return { status: "failed", code: "slots-not-active" };
  if (busy()) return { status: "failed", code: "roll-in-progress" };
  if (!library.multiView) {
    const active = activeWheel(library);
    if (active) library.selectWheel(active.id);
    await nextFrame();
  }
  if (signal?.aborted) return { status: "cancelled" };
  return new Promise<SlotsRollAnswer>((resolve) => {
    let done = false;
    const finish = (answer: SlotsRollAnswer) => {
      if (done) return;
      done = true;
      clearTimeout(limit);
      signal?.removeEventListener("abort", onAbort);
      listeners = listeners.filter((l) => l !== listener);
      resolve(answer);
    };
    const listener = (entries: readonly HistoryEntry[] | null) =>
      finish(
        entries && entries.length > 0
          ? { status: "completed", items: entries }
          : { status: "failed", code: "slot-roll-not-completed" },
      );
    const onAbort = () => finish({ status: "cancelled" });
    const limit = setTimeout(
      () => finish({ status: "failed", code: "slot-roll-not-completed" }),
      ROLL_WAIT_MS,
    );
    signal?.addEventListener("abort", onAbort);
    listeners.push(listener);
    let started: RollStart;
    try {
      started = startRoll();
    } catch {
      finish({ status: "failed", code: "slot-roll-not-completed" });
      return;
    }
    if (started.status === "refused") {
      finish(
        started.reason === "roll-in-progress"
          ? { status: "failed", code: "roll-in-progress" }
          : { status: "failed", code: "slot-roll-not-completed" },
      );
    }
  });
}
