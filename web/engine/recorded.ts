// Recording variants: each draw together with the record that lets anyone replay it.
import { shuffleLines, teamsLines, winnersLines } from "./canonical";
import { shuffle, teamTexts, teams, winners } from "./draws";
import { freshWitness } from "./entropy";
import { makeDrawRecord } from "./record";
import {
  DOMAINS,
  type Assurance,
  type DrawEntry,
  type DrawRecord,
  type WinnerOptions,
} from "./types";

export interface Recorded<T> {
  outcome: T;
  record: DrawRecord;
}

export function recordedWinners<T extends DrawEntry>(
  witness: Uint8Array,
  entries: readonly T[],
  options: WinnerOptions = {},
  assurance: Assurance = "receipt",
): Recorded<T[]> {
  const outcome = winners(witness, entries, options);
  const record = makeDrawRecord(
    DOMAINS.winners,
    winnersLines(entries, options),
    witness,
    outcome.map((e) => e.id),
    assurance,
  );
  return { outcome, record };
}

export function recordedWinnersFresh<T extends DrawEntry>(
  entries: readonly T[],
  options: WinnerOptions = {},
  assurance: Assurance = "receipt",
): Recorded<T[]> {
  return recordedWinners(freshWitness(), entries, options, assurance);
}

export function recordedTeams(
  witness: Uint8Array,
  names: readonly string[],
  teamCount?: number,
  assurance: Assurance = "receipt",
): Recorded<string[][]> {
  const outcome = teams(witness, names, teamCount);
  const record = makeDrawRecord(
    DOMAINS.teams,
    teamsLines(names, teamCount),
    witness,
    teamTexts(outcome),
    assurance,
  );
  return { outcome, record };
}

export function recordedTeamsFresh(
  names: readonly string[],
  teamCount?: number,
  assurance: Assurance = "receipt",
): Recorded<string[][]> {
  return recordedTeams(freshWitness(), names, teamCount, assurance);
}

/** Shuffles the items themselves; `toText` gives the text each item is recorded as. */
export function recordedShuffle<T>(
  witness: Uint8Array,
  items: readonly T[],
  toText: (item: T) => string = String,
  assurance: Assurance = "receipt",
): Recorded<T[]> {
  const outcome = shuffle(witness, items);
  const record = makeDrawRecord(
    DOMAINS.shuffle,
    shuffleLines(items.map(toText)),
    witness,
    outcome.map(toText),
    assurance,
  );
  return { outcome, record };
}

export function recordedShuffleFresh<T>(
  items: readonly T[],
  toText: (item: T) => string = String,
  assurance: Assurance = "receipt",
): Recorded<T[]> {
  return recordedShuffle(freshWitness(), items, toText, assurance);
}
