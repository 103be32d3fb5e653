import { create, type StoreApi, type UseBoundStore } from "zustand";
import { STORAGE_KEYS, directKey, type DirectKey } from "../../library";
import { cleanRosterNames, parseRoster, rosterText } from "./roster";
import {
  captainsFor,
  drawPick,
  drawSplit,
  memberEntries,
  namesAfterSplit,
  splitSize,
  type TeamNamer,
} from "./split";
import {
  DEFAULT_TEAM_SIZE,
  MAX_TEAMS,
  MAX_TEAM_SIZE,
  clampWhole,
  defaultTeamsState,
  readTeamsState,
  slimTeamsStateText,
  teamsStateText,
  type CaptainMode,
  type TeamsState,
} from "./teamsState";

type Mutable<T> = { -readonly [K in keyof T]: T[K] };

export interface TeamsOperations {
  patch(fields: Partial<TeamsState>): void;
  setRoster(names: readonly string[]): void;
  /** Replaces the roster with a demo list; teams and the pick go, team names stay. */
  replaceWithDemo(names: readonly string[]): void;
  addParticipants(names: readonly string[]): number;
  removeParticipants(names: readonly string[]): number;
  setTeamCount(n: unknown): void;
  setSplitMode(mode: unknown): void;
  setTeamSize(n: unknown): void;
  setCaptainMode(mode: "off" | CaptainMode): void;
  setCaptain(teamIndex: number, name: string | null): boolean;
  renameTeam(index: number, name: string): boolean;
  generateTeams(namer: TeamNamer): boolean;
  pickName(): string | undefined;
  moveParticipant(name: string, from: number, to: number): boolean;
  clearSaved(): void;
  setCloudLink(cloudId: string, cloudSyncedAt?: string, cloudUpdatedAt?: string): void;
  unlinkCloud(): void;
  adoptCloud(configuration: unknown, cloudId: string, cloudUpdatedAt?: string): boolean;
}

export type TeamsStore = TeamsState & TeamsOperations;

const SPLIT_RECEIPT = ["lastRecord", "lastRecordInputs"] as const;
const PICK_RECEIPT = ["lastPickRecord", "lastPickInputs"] as const;
const CAPTAINS = ["captains", "captainRecords", "captainInputs"] as const;
const CLOUD = ["cloudId", "cloudSyncedAt", "cloudUpdatedAt", "localOnly"] as const;

function without(state: TeamsState, fields: readonly (keyof TeamsState)[]): TeamsState {
  const copy: Partial<Mutable<TeamsState>> = { ...state };
  for (const field of fields) delete copy[field];
  return copy as TeamsState;
}

function onlyState(store: TeamsStore): TeamsState {
  const state: Partial<Mutable<TeamsState>> = {};
  for (const [key, value] of Object.entries(store)) {
    if (typeof value !== "function" && value !== undefined)
      (state as Record<string, unknown>)[key] = value;
  }
  return state as TeamsState;
}

/** A cloud configuration must carry a roster text, a count and, when present, well-formed teams. */
export function isTeamsConfiguration(value: unknown): boolean {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return false;
  const v = value as Record<string, unknown>;
  const texts = (x: unknown) => Array.isArray(x) && x.every((s) => typeof s === "string");
  return (
    typeof v.rosterText === "string" &&
    typeof v.teamCount === "number" &&
    (v.teams === undefined || (Array.isArray(v.teams) && v.teams.every(texts))) &&
    (v.teamNames === undefined || texts(v.teamNames)) &&
    (v.pickedName === undefined || typeof v.pickedName === "string")
  );
}

/** The Teams store over a stored key: read once at creation, written after every change. */
export function createTeamsStore(
  key: DirectKey | null,
  now: () => string = () => new Date().toISOString(),
): UseBoundStore<StoreApi<TeamsStore>> {
  let initial: TeamsState;
  try {
    const text = key?.read();
    initial = text ? readTeamsState(JSON.parse(text) as unknown, now()) : defaultTeamsState(now());
  } catch {
    initial = defaultTeamsState(now());
  }

  const store = create<TeamsStore>()((set, get) => {
    /** Replaces the whole state with `next` and a fresh `updatedAt`. */
    const commit = (next: TeamsState, stamp = true) => {
      // Link bookkeeping keeps `updatedAt`: it is compared with the time of the last send.
      const state = stamp ? { ...next, updatedAt: now() } : next;
      // Keys absent from `state` must go from the store too.
      const cleared: Record<string, undefined> = {};
      for (const k of Object.keys(onlyState(get()))) {
        if (!(k in state)) cleared[k] = undefined;
      }
      set({ ...cleared, ...state } as Partial<TeamsStore>);
    };
    const current = () => onlyState(get());
    const names = () => parseRoster(get().rosterText);

    return {
      ...initial,

      patch(fields) {
        const before = current();
        let next: TeamsState = { ...before, ...fields };
        const rosterChanged = "rosterText" in fields && fields.rosterText !== before.rosterText;
        const countChanged = "teamCount" in fields && fields.teamCount !== before.teamCount;
        const teamsChanged = "teams" in fields && fields.teams !== before.teams;
        if (rosterChanged || countChanged || teamsChanged) next = without(next, SPLIT_RECEIPT);
        if (teamsChanged) next = without(next, CAPTAINS);
        if (rosterChanged) next = without(next, PICK_RECEIPT);
        commit(next);
      },
      setRoster(list) {
        const next = without(current(), [...SPLIT_RECEIPT, ...PICK_RECEIPT, ...CAPTAINS]);
        commit({
          ...next,
          rosterText: rosterText(cleanRosterNames(list)),
          teams: [],
          pickedName: "",
        });
      },
      replaceWithDemo(list) {
        get().patch({ rosterText: rosterText(list), teams: [], pickedName: "" });
      },
      addParticipants(list) {
        const roster = names();
        const known = new Set(roster);
        const added: string[] = [];
        for (const raw of list) {
          const name = raw.trim();
          if (name === "" || known.has(name)) continue;
          known.add(name);
          added.push(name);
        }
        if (added.length === 0) return 0;
        const next = without(current(), [...SPLIT_RECEIPT, ...PICK_RECEIPT]);
        commit({ ...next, rosterText: rosterText([...roster, ...added]) });
        return added.length;
      },
      removeParticipants(list) {
        const gone = new Set(list.map((n) => n.trim().toLowerCase()));
        const roster = names();
        const kept = roster.filter((n) => !gone.has(n.trim().toLowerCase()));
        const removed = roster.length - kept.length;
        if (removed === 0) return 0;
        const next = without(current(), [...SPLIT_RECEIPT, ...PICK_RECEIPT]);
        commit({ ...next, rosterText: rosterText(kept) });
        return removed;
      },
      setTeamCount(n) {
        const teamCount = clampWhole(n, 1, MAX_TEAMS, 1);
        commit({ ...without(current(), SPLIT_RECEIPT), teamCount });
      },
      setSplitMode(mode) {
        const next = without(current(), [...SPLIT_RECEIPT, "splitMode"]);
        commit(mode === "size" ? { ...next, splitMode: "size" } : next);
      },
      setTeamSize(n) {
        const teamSize = clampWhole(n, 1, MAX_TEAM_SIZE, DEFAULT_TEAM_SIZE);
        commit({ ...without(current(), SPLIT_RECEIPT), teamSize });
      },
      setCaptainMode(mode) {
        const base = without(current(), ["captainMode", ...CAPTAINS]);
        if (mode !== "random" && mode !== "chosen") {
          commit(base);
          return;
        }
        commit({ ...base, captainMode: mode, ...captainsFor(mode, base.teams) });
      },
      setCaptain(teamIndex, name) {
        const state = get();
        if (state.captainMode !== "chosen") return false;
        const team = state.teams[teamIndex];
        if (!Number.isInteger(teamIndex) || !team) return false;
        if (name !== null && !team.includes(name)) return false;
        const captains = state.teams.map((_, i) => state.captains?.[i] ?? null);
        captains[teamIndex] = name;
        commit({ ...current(), captains });
        return true;
      },
      renameTeam(index, name) {
        const state = get();
        const shown = state.teams.length > 0 ? state.teams.length : state.teamCount;
        const limit = Math.max(state.teamNames.length, shown);
        if (!Number.isInteger(index) || index < 0 || index >= limit) return false;
        const teamNames = [...state.teamNames];
        while (teamNames.length <= index) teamNames.push("");
        teamNames[index] = name;
        commit({ ...current(), teamNames });
        return true;
      },
      generateTeams(namer) {
        const roster = names();
        if (roster.length === 0) return false;
        const state = current();
        const { teams: wanted } = splitSize(state, roster.length);
        const split = drawSplit(roster, wanted);
        const teamNames = namesAfterSplit(state.teamNames, split.teams.length, namer);
        const base = without(state, CAPTAINS);
        commit({
          ...base,
          teams: split.teams,
          lastRecord: split.record,
          lastRecordInputs: split.inputs,
          teamNames,
          ...captainsFor(state.captainMode, split.teams),
        });
        return true;
      },
      pickName() {
        const roster = names();
        if (roster.length === 0) return undefined;
        const { name, record } = drawPick(roster);
        commit({
          ...current(),
          pickedName: name,
          lastPickRecord: record,
          lastPickInputs: { names: roster },
        });
        return name;
      },
      moveParticipant(name, from, to) {
        const state = get();
        const source = state.teams[from];
        const target = state.teams[to];
        if (from === to || !source || !target) return false;
        const at = source.indexOf(name);
        if (at < 0) return false;
        const teams = state.teams.map((team) => [...team]);
        (teams[from] as string[]).splice(at, 1);
        (teams[to] as string[]).push(name);
        let next: TeamsState = { ...without(current(), SPLIT_RECEIPT), teams };
        if (state.captains?.[from] === name) {
          const captains = [...state.captains];
          captains[from] = null;
          const captainRecords = state.captainRecords ? [...state.captainRecords] : undefined;
          if (captainRecords) captainRecords[from] = null;
          next = { ...next, captains, ...(captainRecords ? { captainRecords } : {}) };
        }
        commit(next);
        return true;
      },
      clearSaved() {
        commit(defaultTeamsState(now()));
      },
      setCloudLink(cloudId, cloudSyncedAt, cloudUpdatedAt) {
        const next: Mutable<TeamsState> = { ...without(current(), CLOUD), cloudId };
        if (cloudSyncedAt !== undefined) next.cloudSyncedAt = cloudSyncedAt;
        if (cloudUpdatedAt !== undefined) next.cloudUpdatedAt = cloudUpdatedAt;
        commit(next, false);
      },
      unlinkCloud() {
        commit({ ...without(current(), CLOUD), localOnly: true }, false);
      },
      adoptCloud(configuration, cloudId, cloudUpdatedAt) {
        if (!isTeamsConfiguration(configuration)) return false;
        const read = readTeamsState(configuration, now());
        const content = without(read, [...CLOUD]);
        const at = now();
        const next: Mutable<TeamsState> = { ...content, cloudId, cloudSyncedAt: at, updatedAt: at };
        if (cloudUpdatedAt !== undefined) next.cloudUpdatedAt = cloudUpdatedAt;
        commit(next, false);
        return true;
      },
    };
  });

  if (key) {
    store.subscribe((state, previous) => {
      if (state === previous) return;
      const value = onlyState(state);
      // A failed write keeps the last saved copy; the session carries on.
      key.write(teamsStateText(value), () => slimTeamsStateText(value));
    });
  }
  return store;
}

export const useTeams = createTeamsStore(directKey(STORAGE_KEYS.teams));

/** The candidates a pick or captain draw was made from, for replaying its receipt. */
export function pickReplayEntries(names: readonly string[]) {
  return memberEntries(names);
}
