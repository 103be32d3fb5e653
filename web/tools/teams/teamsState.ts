import { DOMAINS, parseDrawRecord, type DrawRecord } from "../../engine";

export type SplitMode = "size";
export type CaptainMode = "random" | "chosen";

export interface SplitInputs {
  readonly names: readonly string[];
  readonly teamCount: number;
}

export interface PickInputs {
  readonly names: readonly string[];
}

/** The one Teams state of the device. */
export interface TeamsState {
  readonly rosterText: string;
  readonly teamCount: number;
  readonly pickedName: string;
  readonly teams: readonly (readonly string[])[];
  readonly teamNames: readonly string[];
  readonly updatedAt: string;
  readonly lastRecord?: DrawRecord;
  readonly lastPickRecord?: DrawRecord;
  readonly lastRecordInputs?: SplitInputs;
  readonly lastPickInputs?: PickInputs;
  readonly cloudId?: string;
  readonly cloudSyncedAt?: string;
  readonly cloudUpdatedAt?: string;
  readonly localOnly?: boolean;
  readonly splitMode?: SplitMode;
  readonly teamSize?: number;
  readonly captainMode?: CaptainMode;
  readonly captains?: readonly (string | null)[];
  readonly captainRecords?: readonly (DrawRecord | null)[];
  readonly captainInputs?: readonly (readonly string[])[];
}

export const MAX_TEAMS = 12;
export const MAX_TEAM_SIZE = 50;
export const DEFAULT_TEAM_SIZE = 4;
export const DEFAULT_TEAM_COUNT = 2;

export function defaultTeamsState(now = new Date().toISOString()): TeamsState {
  return {
    rosterText: "",
    teamCount: DEFAULT_TEAM_COUNT,
    pickedName: "",
    teams: [],
    teamNames: [],
    updatedAt: now,
  };
}

/** The stored field order. */
const FIELD_ORDER = [
  "rosterText",
  "teamCount",
  "pickedName",
  "teams",
  "teamNames",
  "updatedAt",
  "lastRecord",
  "lastPickRecord",
  "lastRecordInputs",
  "lastPickInputs",
  "cloudId",
  "cloudSyncedAt",
  "cloudUpdatedAt",
  "localOnly",
  "splitMode",
  "teamSize",
  "captainMode",
  "captains",
  "captainRecords",
  "captainInputs",
] as const satisfies readonly (keyof TeamsState)[];

/** The stored text: the fields in their fixed order, absent values left out. */
export function teamsStateText(state: TeamsState): string {
  const out: Record<string, unknown> = {};
  for (const field of FIELD_ORDER) {
    const value = state[field];
    if (value !== undefined) out[field] = value;
  }
  return JSON.stringify(out);
}

/** A smaller stored form for a full device: the receipts' replay lists are dropped. */
export function slimTeamsStateText(state: TeamsState): string {
  const { lastRecordInputs: _a, lastPickInputs: _b, captainInputs: _c, ...rest } = state;
  return teamsStateText(rest);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const isText = (value: unknown): value is string => typeof value === "string";

function textList(value: unknown): string[] | undefined {
  return Array.isArray(value) && value.every(isText) ? [...value] : undefined;
}

function listOfTextLists(value: unknown): string[][] | undefined {
  if (!Array.isArray(value)) return undefined;
  const out: string[][] = [];
  for (const item of value) {
    const list = textList(item);
    if (!list) return undefined;
    out.push(list);
  }
  return out;
}

/** A clamped whole number, `fallback` for anything that is not a positive number. */
export function clampWhole(value: unknown, lo: number, hi: number, fallback: number): number {
  const n = Math.floor(Number(value));
  if (!Number.isFinite(n) || n === 0) return fallback;
  return Math.max(lo, Math.min(hi, n));
}

function recordOf(value: unknown, domain: string): DrawRecord | undefined {
  const record = parseDrawRecord(value);
  return record && record.domain === domain ? record : undefined;
}

const FORMER_DEMO_ROSTER = "Alex\nBailey\nCasey\nDevon\nElliot\nFrankie\nHarper\nJordan";

/** Older stored names: "Team Name N" at position N reads as "Team N". */
function readTeamNames(value: unknown, teamsShown: number): string[] {
  const list = textList(value) ?? [];
  const names = list.map((name, i) =>
    name.trim() === `Team Name ${i + 1}` ? `Team ${i + 1}` : name,
  );
  if (teamsShown === 0 && names.length === 2 && names[0] === "Team 1" && names[1] === "Team 2") {
    return [];
  }
  return names;
}

/**
 * Reads a stored or received Teams state field by field; wrong or missing fields take their
 * defaults, so a damaged or older value never stops the tool. Never throws.
 */
export function readTeamsState(value: unknown, now = new Date().toISOString()): TeamsState {
  const base = defaultTeamsState(now);
  if (!isObject(value)) return base;
  const rosterText =
    isText(value.rosterText) && value.rosterText.replace(/\r\n/g, "\n") !== FORMER_DEMO_ROSTER
      ? value.rosterText
      : "";
  const teams = listOfTextLists(value.teams) ?? [];
  const out: { -readonly [K in keyof TeamsState]: TeamsState[K] } = {
    ...base,
    rosterText,
    teamCount:
      typeof value.teamCount === "number"
        ? clampWhole(value.teamCount, 1, MAX_TEAMS, 1)
        : DEFAULT_TEAM_COUNT,
    pickedName: isText(value.pickedName) ? value.pickedName : "",
    teams,
    teamNames: readTeamNames(value.teamNames, teams.length),
    updatedAt: isText(value.updatedAt) && value.updatedAt !== "" ? value.updatedAt : now,
  };
  const lastRecord = recordOf(value.lastRecord, DOMAINS.teams);
  if (lastRecord) out.lastRecord = lastRecord;
  const lastPickRecord = recordOf(value.lastPickRecord, DOMAINS.winners);
  if (lastPickRecord) out.lastPickRecord = lastPickRecord;
  const split = value.lastRecordInputs;
  if (isObject(split) && Array.isArray(split.names) && typeof split.teamCount === "number") {
    const names = textList(split.names);
    if (names) out.lastRecordInputs = { names, teamCount: split.teamCount };
  }
  const pick = value.lastPickInputs;
  if (isObject(pick) && Array.isArray(pick.names)) {
    const names = textList(pick.names);
    if (names) out.lastPickInputs = { names };
  }
  for (const field of ["cloudId", "cloudSyncedAt", "cloudUpdatedAt"] as const) {
    const text = value[field];
    if (isText(text) && text !== "") out[field] = text;
  }
  if (value.localOnly === true) out.localOnly = true;
  if (value.splitMode === "size") out.splitMode = "size";
  if (value.teamSize !== undefined) {
    out.teamSize = clampWhole(value.teamSize, 1, MAX_TEAM_SIZE, DEFAULT_TEAM_SIZE);
  }
  if (value.captainMode === "random" || value.captainMode === "chosen") {
    out.captainMode = value.captainMode;
    if (Array.isArray(value.captains)) {
      out.captains = value.captains.map((c) => (isText(c) ? c : null));
    }
    if (Array.isArray(value.captainRecords)) {
      out.captainRecords = value.captainRecords.map((r) => recordOf(r, DOMAINS.winners) ?? null);
    }
    const inputs = listOfTextLists(value.captainInputs);
    if (inputs) out.captainInputs = inputs;
  }
  return out;
}

/** Whether the state holds anything worth keeping: a roster or a team with members. */
export function hasContent(state: TeamsState, rosterCount: number): boolean {
  return rosterCount > 0 || state.teams.some((team) => team.length > 0);
}
