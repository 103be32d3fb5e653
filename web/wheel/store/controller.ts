import {
  DOMAINS,
  recordedWinnersFresh,
  recordInputsFromWheel,
  type DrawRecord,
  type RecordInputs,
} from "../../engine";
import { eligibleCountOf, normalWinnerCount, type HistoryEntry, type Wheel } from "../documents";
import { useWheelLibrary } from "./wheelLibraryStore";

export interface WinnerRef {
  readonly id: string;
  readonly text: string;
}

export type SpinSelectionStatus = "ready" | "empty" | "insufficient-unique-entries";

export interface SpinSelection {
  readonly status: SpinSelectionStatus;
  readonly animationWinner?: WinnerRef;
  readonly winners: readonly WinnerRef[];
  readonly animationWinnerText?: string;
  readonly winnerTexts: readonly string[];
  readonly requestedWinnerCount: number;
  readonly enabledEntryCount: number;
  readonly record?: DrawRecord;
  /** The replay inputs to keep beside each history entry of this spin. */
  readonly recordInputs: RecordInputs;
}

/** Remembered per entry list (lists are replaced, never changed), as views ask often. */
export function eligibleCount(wheel: Wheel): number {
  return eligibleCountOf(wheel.entries);
}

/** The winners a raffle asks for; 1 outside raffle mode. */
export function requestedWinners(wheel: Wheel): number {
  return wheel.settings.raffleMode ? normalWinnerCount(wheel.settings.winnerCount) : 1;
}

/** The one place where a wheel's winners are drawn: a recorded engine draw on a fresh witness. */
export function selectSpin(wheel: Wheel): SpinSelection {
  const n = eligibleCount(wheel);
  const k = requestedWinners(wheel);
  const { weightedEntries: weighted, allowDuplicateWinners: allowRepeats } = wheel.settings;
  const base = { requestedWinnerCount: k, enabledEntryCount: n };
  const empty = (status: SpinSelectionStatus): SpinSelection => ({
    ...base,
    status,
    winners: [],
    winnerTexts: [],
    recordInputs: recordInputsFromWheel(wheel, 1, allowRepeats),
  });
  if (wheel.settings.raffleMode && !allowRepeats && k > n) {
    return empty("insufficient-unique-entries");
  }
  const count = wheel.settings.raffleMode && k > 1 ? k : 1;
  const entries = wheel.entries.map((e) => ({
    id: e.id,
    text: e.text,
    weight: e.weight,
    enabled: e.enabled,
  }));
  const { outcome, record } = recordedWinnersFresh(entries, {
    weighted,
    winnerCount: count,
    allowRepeats,
  });
  if (outcome.length === 0) return empty("empty");
  const winners = outcome.map((e) => ({ id: e.id, text: e.text }));
  const first = winners[0] as WinnerRef;
  return {
    ...base,
    status: "ready",
    animationWinner: first,
    winners,
    animationWinnerText: first.text,
    winnerTexts: winners.map((w) => w.text),
    record,
    recordInputs: recordInputsFromWheel(wheel, count, allowRepeats),
  };
}

export interface SpinResult {
  readonly wheelId: string;
  readonly winnerText: string;
  readonly winnerEntryId?: string;
  readonly record?: DrawRecord;
  readonly recordInputs?: RecordInputs;
  readonly place?: number;
}

function recordKey(record: DrawRecord | undefined): string {
  return record ? `${record.commitment}:${record.witness}` : "";
}

/** Records results into the history and applies winner removal; returns the new entries. */
export function recordResults(
  results: readonly SpinResult[],
  _kind?: "ranked-raffle",
): HistoryEntry[] {
  const store = useWheelLibrary.getState();
  const groups = new Map<string, SpinResult[]>();
  for (const r of results) {
    const key = `${r.wheelId}\u0000${recordKey(r.record)}`;
    const group = groups.get(key);
    if (group) group.push(r);
    else groups.set(key, [r]);
  }
  const recorded: HistoryEntry[] = [];
  for (const group of groups.values()) {
    const wheel = store.wheels.find((w) => w.id === group[0]?.wheelId);
    if (!wheel) continue;
    const ranked = wheel.settings.raffleMode && wheel.settings.winnerCount > 1 && group.length > 1;
    group.forEach((result, position) => {
      const record = result.record;
      const outcomeId =
        record && record.domain === DOMAINS.winners ? record.outcome[position] : undefined;
      const candidate =
        record && record.domain === DOMAINS.winners ? outcomeId : result.winnerEntryId;
      const idAgrees =
        !(record && record.domain === DOMAINS.winners) ||
        result.winnerEntryId === undefined ||
        result.winnerEntryId === outcomeId;
      const inputs = result.recordInputs;
      const verifiedId =
        candidate !== undefined &&
        idAgrees &&
        inputs !== undefined &&
        inputs.entries.some((e) => e.id === candidate && e.text === result.winnerText)
          ? candidate
          : undefined;
      const place = ranked ? (result.place ?? position + 1) : undefined;
      const entry = useWheelLibrary
        .getState()
        .recordSpin(wheel.id, result.winnerText, record, inputs, place, verifiedId);
      if (!entry) return;
      recorded.push(entry);
      if (wheel.settings.removeWinnerOnSpin) {
        const fallbackByText =
          result.winnerEntryId === undefined && !(record && record.domain === DOMAINS.winners);
        removeWinner(wheel.id, result.winnerText, verifiedId, fallbackByText);
      }
    });
  }
  return recorded;
}

function removeWinner(
  wheelId: string,
  winnerText: string,
  entryId: string | undefined,
  fallbackByText: boolean,
): void {
  const store = useWheelLibrary.getState();
  const wheel = store.wheels.find((w) => w.id === wheelId);
  if (!wheel) return;
  const strategy = wheel.settings.removalStrategy;
  if (entryId !== undefined) {
    if (strategy === "delete") store.deleteEntryById(wheelId, entryId);
    else store.disableEntryById(wheelId, entryId);
  } else if (fallbackByText) {
    // A result with neither an entry id nor a winners record goes by the first entry of its text.
    if (strategy === "delete") store.removeEntryByText(wheelId, winnerText);
    else store.disableEntryByText(wheelId, winnerText);
  }
}

/** Disables each shown winner: the entry of that id and text, else the first enabled one. */
export function disableWinners(
  winners: ReadonlyArray<{ wheelId: string; winnerText: string; winnerEntryId?: string }>,
): void {
  const store = useWheelLibrary.getState();
  for (const w of winners) {
    const wheel = useWheelLibrary.getState().wheels.find((x) => x.id === w.wheelId);
    if (!wheel) continue;
    const exact =
      w.winnerEntryId !== undefined &&
      wheel.entries.find((e) => e.id === w.winnerEntryId && e.text === w.winnerText);
    if (exact) store.disableEntryById(wheel.id, exact.id);
    else if (w.winnerEntryId === undefined) store.disableEntryByText(wheel.id, w.winnerText);
  }
}
