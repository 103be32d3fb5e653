// What the home page shows of the device's saved work, read straight from storage (without
// loading the tools) and leniently: a damaged record is skipped, never fatal.
import { pageOverflow } from "../../library";

export interface SavedWheelSummary {
  readonly id: string;
  readonly title: string;
  readonly texts: readonly string[];
  readonly colors: readonly (string | undefined)[];
  readonly updatedAt: number;
}

export interface SavedSheetSummary {
  readonly id: string;
  readonly title: string;
  /** The most non-blank lines any of the sheet's columns has. */
  readonly rows: number;
  readonly updatedAt: number;
}

export type RecentItem =
  | { readonly tool: "wheel"; readonly wheel: SavedWheelSummary; readonly updatedAt: number }
  | { readonly tool: "sheet"; readonly sheet: SavedSheetSummary; readonly updatedAt: number }
  | { readonly tool: "teams"; readonly names: number; readonly updatedAt: number };

export interface SavedWork {
  readonly wheels: readonly SavedWheelSummary[];
  readonly activeWheelId: string | undefined;
  readonly sheets: readonly SavedSheetSummary[];
  readonly teamNames: number;
  readonly teamsUpdatedAt: number;
}

export const WHEEL_LIBRARY_KEY = "turnaki:v12";
export const TEAMS_KEY = "turnaki:teams:v1";
export const SHEET_LIBRARY_KEY = "turnaki:spin-sheet:v6";
/** The sample wheel's names when the device has no wheel to spin. */
export const CLASS_NAMES: readonly string[] = ["Alex", "Sam", "Jordan", "Taylor"];
export const BRAND_COLOURS: readonly string[] = [
  "#7C5CFF",
  "#FF5C8A",
  "#FFB547",
  "#3DDC97",
  "#38BDF8",
  "#A78BFA",
];

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function parse(raw: string | null): unknown {
  if (raw === null) return undefined;
  try {
    return JSON.parse(raw);
  } catch {
    return undefined;
  }
}

/** An ISO time as milliseconds; anything unreadable counts as 0. */
function time(value: unknown): number {
  const ms = typeof value === "string" ? Date.parse(value) : NaN;
  return Number.isFinite(ms) ? ms : 0;
}

function wheelSummary(value: unknown): SavedWheelSummary | undefined {
  if (!isRecord(value) || typeof value.id !== "string" || !Array.isArray(value.entries)) {
    return undefined;
  }
  const usable = value.entries.filter(
    (entry): entry is Record<string, unknown> =>
      isRecord(entry) &&
      entry.enabled !== false &&
      typeof entry.text === "string" &&
      entry.text.trim() !== "",
  );
  return {
    id: value.id,
    title: typeof value.title === "string" ? value.title : "",
    texts: usable.map((entry) => String(entry.text).trim()),
    colors: usable.map((entry) => (typeof entry.color === "string" ? entry.color : undefined)),
    updatedAt: time(value.updatedAt),
  };
}

const nonBlankLines = (text: unknown): number =>
  typeof text === "string" ? text.split("\n").filter((line) => line.trim() !== "").length : 0;

function sheetSummary(value: unknown): SavedSheetSummary | undefined {
  if (!isRecord(value) || typeof value.id !== "string" || value.id === "") return undefined;
  const columns = Array.isArray(value.columns) ? value.columns.filter(isRecord) : [];
  return {
    id: value.id,
    title: typeof value.title === "string" ? value.title : "",
    rows: Math.max(0, ...columns.map((column) => nonBlankLines(column.entriesText))),
    updatedAt: time(value.updatedAt),
  };
}

/** Reads the wheel library, the Spin Sheet library and the Teams roster as they are stored. */
export function readSavedWork(read: (key: string) => string | null): SavedWork {
  const library = parse(read(WHEEL_LIBRARY_KEY));
  const state = isRecord(library) && isRecord(library.state) ? library.state : {};
  const wheels = (Array.isArray(state.wheels) ? state.wheels : [])
    .map(wheelSummary)
    .filter((wheel): wheel is SavedWheelSummary => wheel !== undefined);
  const sheetLibrary = parse(read(SHEET_LIBRARY_KEY));
  const sheets = (
    isRecord(sheetLibrary) && Array.isArray(sheetLibrary.sheets) ? sheetLibrary.sheets : []
  )
    .map(sheetSummary)
    .filter((sheet): sheet is SavedSheetSummary => sheet !== undefined);
  const teams = parse(read(TEAMS_KEY));
  const roster = isRecord(teams) && typeof teams.rosterText === "string" ? teams.rosterText : "";
  return {
    wheels,
    activeWheelId: typeof state.activeWheelId === "string" ? state.activeWheelId : undefined,
    sheets,
    teamNames: roster.split("\n").filter((line) => line.trim() !== "").length,
    teamsUpdatedAt: isRecord(teams) ? time(teams.updatedAt) : 0,
  };
}

/** "Jump back in": wheels with an entry, sheets with a row and a roster with names, newest first. */
export function recentItems(work: SavedWork, limit = 4): RecentItem[] {
  const items: RecentItem[] = [
    ...work.wheels
      .filter((wheel) => wheel.texts.length > 0)
      .map((wheel) => ({ tool: "wheel" as const, wheel, updatedAt: wheel.updatedAt })),
    ...work.sheets
      .filter((sheet) => sheet.rows > 0)
      .map((sheet) => ({ tool: "sheet" as const, sheet, updatedAt: sheet.updatedAt })),
  ];
  if (work.teamNames > 0) {
    items.push({ tool: "teams", names: work.teamNames, updatedAt: work.teamsUpdatedAt });
  }
  return items.sort((a, b) => b.updatedAt - a.updatedAt).slice(0, limit);
}

/** The wheel on the home stage: the active one if it can spin, else the newest that can. */
export function homeWheel(work: SavedWork): SavedWheelSummary | undefined {
  const spinnable = work.wheels.filter((wheel) => wheel.texts.length >= 2);
  const active = spinnable.find((wheel) => wheel.id === work.activeWheelId);
  if (active) return active;
  return [...spinnable].sort((a, b) => b.updatedAt - a.updatedAt)[0];
}

/** A document key's stored text, wherever the device keeps it (IndexedDB for large ones). */
export function readLocalStorage(key: string): string | null {
  try {
    return pageOverflow().read(key);
  } catch {
    return null;
  }
}
