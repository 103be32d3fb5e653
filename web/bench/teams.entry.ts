// Runs in the browser: Teams splits through the real store, written to local storage as in use.
import { recordedTeamsFresh } from "../engine";
import { STORAGE_KEYS, directKey } from "../library";
import { parseRoster } from "../tools/teams/roster";
import { createTeamsStore } from "../tools/teams/teamsStore";

export interface TeamsBenchResult {
  readonly drawOnly: number[];
  readonly writeOnly: number[];
  readonly split: number[];
  readonly splitWithCaptains: number[];
  readonly parse100k: number[];
}

function time(runs: number, work: () => void): number[] {
  work(); // warm-up
  const out: number[] = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    work();
    out.push(performance.now() - t0);
  }
  return out;
}

export function run(runs: number): TeamsBenchResult {
  const store = createTeamsStore(directKey(STORAGE_KEYS.teams));
  const roster = Array.from({ length: 10_000 }, (_, i) => `Person ${i + 1}`).join("\n");
  store.getState().patch({ rosterText: roster, teamCount: 12 });
  const namer = (n: number) => `Team ${n}`;
  const split = time(runs, () => store.getState().generateTeams(namer));
  store.getState().setCaptainMode("random");
  const splitWithCaptains = time(runs, () => store.getState().generateTeams(namer));
  const big = Array.from({ length: 100_000 }, (_, i) => `Name ${i % 50_000}`).join("\n");
  const parse100k = time(Math.min(runs, 10), () => parseRoster(big));
  const names = parseRoster(roster);
  const drawOnly = time(runs, () => recordedTeamsFresh(names, 12));
  const text = localStorage.getItem(STORAGE_KEYS.teams) ?? "";
  const writeOnly = time(runs, () => localStorage.setItem(STORAGE_KEYS.teams, text));
  return { split, splitWithCaptains, parse100k, drawOnly, writeOnly };
}
