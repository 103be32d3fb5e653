import { recordedTeamsFresh, recordedWinnersFresh, type DrawRecord } from "../../engine";
import {
  DEFAULT_TEAM_SIZE,
  MAX_TEAMS,
  MAX_TEAM_SIZE,
  clampWhole,
  type CaptainMode,
  type TeamsState,
} from "./teamsState";

/** A team's name for its position (from 1), in the user's language. */
export type TeamNamer = (position: number) => string;

export interface SplitSize {
  /** Teams the split asks for (the engine never makes more than there are names). */
  readonly teams: number;
  /** Size mode needed more than the most teams allowed, so teams grow past the size. */
  readonly capped: boolean;
}

export function teamSizeOf(state: Pick<TeamsState, "teamSize">): number {
  return clampWhole(state.teamSize ?? DEFAULT_TEAM_SIZE, 1, MAX_TEAM_SIZE, DEFAULT_TEAM_SIZE);
}

/** How many teams a split of `nameCount` names asks for. */
export function splitSize(
  state: Pick<TeamsState, "splitMode" | "teamCount" | "teamSize">,
  nameCount: number,
): SplitSize {
  if (state.splitMode !== "size") return { teams: state.teamCount, capped: false };
  const wanted = Math.ceil(nameCount / teamSizeOf(state));
  return { teams: Math.min(MAX_TEAMS, Math.max(1, wanted)), capped: wanted > MAX_TEAMS };
}

/** Whether a stored name is a default one for its position (from 1). */
export function isDefaultTeamName(name: string, position: number, namer?: TeamNamer): boolean {
  const trimmed = name.trim();
  return (
    trimmed === `Team ${position}` ||
    trimmed === `Team Name ${position}` ||
    (namer !== undefined && trimmed === namer(position).trim())
  );
}

/**
 * Team names after a split into `made` teams. Default names are re-made in the user's language;
 * custom names stay; names beyond the split are kept for a later, bigger split.
 */
export function namesAfterSplit(
  stored: readonly string[],
  made: number,
  namer: TeamNamer,
): string[] {
  const head = stored.slice(0, made);
  const present = head.filter((n) => n.trim() !== "");
  const allDefault =
    present.length > 0 &&
    head.every((n, i) => n.trim() === "" || isDefaultTeamName(n, i + 1, namer));
  const names: string[] = [];
  for (let i = 0; i < made; i++) {
    const own = stored[i] ?? "";
    names.push(allDefault || own.trim() === "" ? namer(i + 1) : own);
  }
  for (let i = made; i < stored.length; i++) {
    const own = stored[i] as string;
    names.push(allDefault && isDefaultTeamName(own, i + 1, namer) ? "" : own);
  }
  while (names.length > 0 && names[names.length - 1] === "") names.pop();
  return names;
}

export interface CaptainDraw {
  readonly captains: (string | null)[];
  readonly captainRecords: (DrawRecord | null)[];
  readonly captainInputs: string[][];
}

/** A random captain per non-empty team, each from its own recorded draw over the members. */
export function drawCaptains(teams: readonly (readonly string[])[]): CaptainDraw {
  const out: CaptainDraw = { captains: [], captainRecords: [], captainInputs: [] };
  for (const team of teams) {
    out.captainInputs.push([...team]);
    if (team.length === 0) {
      out.captains.push(null);
      out.captainRecords.push(null);
      continue;
    }
    const { outcome, record } = recordedWinnersFresh(memberEntries(team), { winnerCount: 1 });
    out.captains.push(outcome[0]?.text ?? null);
    out.captainRecords.push(record);
  }
  return out;
}

/** The candidates of a draw over names: id = position as text. */
export function memberEntries(names: readonly string[]): { id: string; text: string }[] {
  return names.map((text, i) => ({ id: String(i), text }));
}

/** The captain fields for teams under a captain mode; off removes them. */
export function captainsFor(
  mode: CaptainMode | undefined,
  teams: readonly (readonly string[])[],
): Partial<CaptainDraw> {
  if (mode === "random") return drawCaptains(teams);
  if (mode === "chosen") return { captains: teams.map(() => null) };
  return {};
}

export interface SplitDraw {
  readonly teams: string[][];
  readonly record: DrawRecord;
  readonly inputs: { names: string[]; teamCount: number };
}

/** The recorded split of `names` into `teamCount` teams, shuffled and dealt in turn. */
export function drawSplit(names: readonly string[], teamCount: number): SplitDraw {
  const { outcome, record } = recordedTeamsFresh(names, teamCount);
  return { teams: outcome, record, inputs: { names: [...names], teamCount } };
}

/** The recorded pick of one name. */
export function drawPick(names: readonly string[]): { name: string; record: DrawRecord } {
  const { outcome, record } = recordedWinnersFresh(memberEntries(names), { winnerCount: 1 });
  return { name: outcome[0]?.text ?? "", record };
}
