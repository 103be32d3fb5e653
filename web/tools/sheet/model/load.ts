// Lenient reading of stored sheets: wrong or missing fields fall back, nothing refuses the store.
import { parseDrawRecord, type DrawRecord } from "../../../engine";
import { newId, nowIso, defaultColumns, newSheet, uniqueSheetTitle } from "./sheets";
import {
  DEFAULT_SHEET_ICON,
  MAX_ALLOCATION_HISTORY,
  MAX_ROW_COUNT,
  NEW_SHEET_TITLE,
  type AllocationHistoryEntry,
  type AllocationResult,
  type SheetColumn,
  type SheetLibrary,
  type SpinSheet,
  type StoredAllocationSettings,
} from "./types";

type Obj = Record<string, unknown>;

function isObj(value: unknown): value is Obj {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const text = (value: unknown): string | undefined =>
  typeof value === "string" ? value : undefined;
const bool = (value: unknown): boolean | undefined =>
  typeof value === "boolean" ? value : undefined;
const int = (value: unknown): number | undefined =>
  typeof value === "number" && Number.isFinite(value) ? Math.trunc(value) : undefined;

function texts(value: unknown): string[] | undefined {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : undefined;
}

function cellText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return "";
}

/** Older sheet titles read under their current names. */
export function readOlderTitle(title: string): string {
  const trimmed = title.trim();
  const lower = trimmed.toLowerCase();
  if (lower === "draw board" || lower === "spin board") return "Spin Sheet";
  if (lower === "new spin board" || lower === "new draw board") return NEW_SHEET_TITLE;
  if (lower === "untitled spin board" || lower === "untitled draw board") return "Untitled sheet";
  const numbered = /^(?:draw|spin) board\s+(\d+)$/i.exec(trimmed);
  if (numbered) return `Spin Sheet ${numbered[1]}`;
  return title;
}

export function readColumns(value: unknown): SheetColumn[] {
  if (!Array.isArray(value)) return defaultColumns();
  const columns = value.filter(isObj).map((c, index): SheetColumn => ({
    id: text(c.id) || newId(),
    heading: text(c.heading) ?? `Column ${index + 1}`,
    entriesText: text(c.entriesText) ?? "",
    uniqueGroup: bool(c.uniqueGroup) ?? true,
    shuffle: bool(c.shuffle) ?? true,
  }));
  return columns.length > 0 ? columns : defaultColumns();
}

export function readAllocationSettings(value: unknown): StoredAllocationSettings {
  if (!isObj(value)) return {};
  const out: Record<string, string | boolean> = {};
  for (const key of ["participantColumnId", "quantityColumnId", "poolColumnId"] as const) {
    const v = text(value[key]);
    if (v !== undefined) out[key] = v;
  }
  const output = text(value.outputColumnName);
  if (output !== undefined) out.outputColumnName = output === "Result" ? "" : output;
  for (const key of [
    "defaultBlankQuantityToOne",
    "allowDuplicateResults",
    "shufflePool",
    "preserveParticipantOrder",
    "showGroupedResult",
    "showTableResult",
    "skipBlankParticipants",
  ] as const) {
    const v = bool(value[key]);
    if (v !== undefined) out[key] = v;
  }
  return out as StoredAllocationSettings;
}

function readRecord(value: unknown): DrawRecord | undefined {
  return value === undefined ? undefined : parseDrawRecord(value);
}

export function readAllocationResult(value: unknown): AllocationResult | null {
  if (!isObj(value) || !Array.isArray(value.rows)) return null;
  const rows = value.rows.filter(isObj).map((r) => ({
    participant: cellText(r.participant),
    drawNumber: Math.max(1, int(r.drawNumber) ?? 1),
    result: cellText(r.result),
  }));
  const grouped = Array.isArray(value.grouped)
    ? value.grouped.filter(isObj).map((g) => ({
        participant: cellText(g.participant),
        results: texts(g.results) ?? [],
      }))
    : [];
  const record = readRecord(value.record);
  const orderRecord = readRecord(value.orderRecord);
  const recordInputs = texts(value.recordInputs);
  const orderInputs = texts(value.orderInputs);
  return {
    id: text(value.id) || newId(),
    generatedAt: text(value.generatedAt) ?? nowIso(),
    grouped,
    rows,
    participantCount: Math.max(0, int(value.participantCount) ?? grouped.length),
    totalAssigned: Math.max(0, int(value.totalAssigned) ?? rows.length),
    poolSize: Math.max(0, int(value.poolSize) ?? 0),
    duplicatesAllowed: bool(value.duplicatesAllowed) ?? false,
    ...(record ? { record } : {}),
    ...(orderRecord ? { orderRecord } : {}),
    ...(record && recordInputs ? { recordInputs } : {}),
    ...(orderRecord && orderInputs ? { orderInputs } : {}),
  };
}

export function readAllocationHistory(value: unknown): AllocationHistoryEntry[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter(isObj)
    .filter((h) => typeof h.id === "string")
    .slice(0, MAX_ALLOCATION_HISTORY)
    .map((h) => ({
      id: h.id as string,
      timestamp: text(h.timestamp) ?? "",
      sheetName: text(h.sheetName) ?? "",
      participantCount: Math.max(0, int(h.participantCount) ?? 0),
      totalAssigned: Math.max(0, int(h.totalAssigned) ?? 0),
      duplicatesAllowed: bool(h.duplicatesAllowed) ?? false,
      poolSize: Math.max(0, int(h.poolSize) ?? 0),
    }));
}

export function readResultRows(value: unknown): string[][] {
  if (!Array.isArray(value)) return [];
  return value.filter(Array.isArray).map((row: unknown[]) => row.map(cellText));
}

export function clampRowCount(value: unknown): number {
  const n = int(value);
  return n === undefined ? 0 : Math.min(MAX_ROW_COUNT, Math.max(0, n));
}

/** One stored sheet record, repaired field by field; `position` names an untitled one. */
export function readSheet(value: Obj, position: number): SpinSheet {
  const at = nowIso();
  const storedTitle = readOlderTitle(text(value.title) ?? "");
  const title =
    storedTitle.trim() !== ""
      ? storedTitle
      : position === 0
        ? NEW_SHEET_TITLE
        : `${NEW_SHEET_TITLE} ${position + 1}`;
  const lastRecord = readRecord(value.lastRecord);
  const lastRecordInputs = texts(value.lastRecordInputs);
  const generatedAt = text(value.generatedAt);
  const sheet: SpinSheet = {
    id: text(value.id) || newId(),
    title,
    iconId: text(value.iconId) || DEFAULT_SHEET_ICON,
    createdAt: text(value.createdAt) ?? at,
    updatedAt: text(value.updatedAt) ?? at,
    columns: readColumns(value.columns),
    mode: value.mode === "allocation" ? "allocation" : "standard",
    rowMode: value.rowMode === "manual" ? "manual" : "first",
    rowCount: clampRowCount(value.rowCount),
    result: readResultRows(value.result),
    ...(generatedAt !== undefined ? { generatedAt } : {}),
    ...(lastRecord ? { lastRecord } : {}),
    ...(lastRecord && lastRecordInputs ? { lastRecordInputs } : {}),
    allocation: readAllocationSettings(value.allocation),
    allocationResult: readAllocationResult(value.allocationResult),
    allocationHistory: readAllocationHistory(value.allocationHistory),
  };
  const cloud: Record<string, string | boolean> = {};
  for (const key of ["cloudId", "cloudSyncedAt", "cloudUpdatedAt"] as const) {
    const v = text(value[key]);
    if (v !== undefined) cloud[key] = v;
  }
  if (value.localOnly === true) cloud.localOnly = true;
  return { ...sheet, ...cloud };
}

function withUniqueTitles(sheets: SpinSheet[]): SpinSheet[] {
  const used: string[] = [];
  return sheets.map((sheet) => {
    const title = uniqueSheetTitle(used, sheet.title);
    used.push(title);
    return title === sheet.title ? sheet : { ...sheet, title };
  });
}

function library(records: unknown[], activeId: unknown): SheetLibrary {
  const sheets = withUniqueTitles(records.filter(isObj).map((r, i) => readSheet(r, i)));
  if (sheets.length === 0) return freshLibrary();
  const active = sheets.find((s) => s.id === activeId) ?? sheets[0]!;
  return { sheets, activeSheetId: active.id };
}

export function freshLibrary(): SheetLibrary {
  const sheet = newSheet(NEW_SHEET_TITLE);
  return { sheets: [sheet], activeSheetId: sheet.id };
}

/** The Spin Sheet library from its stored text, never refused. */
export function loadSheetLibrary(stored: string | null): SheetLibrary {
  if (stored === null) return freshLibrary();
  let parsed: unknown;
  try {
    parsed = JSON.parse(stored);
  } catch {
    return freshLibrary();
  }
  if (!isObj(parsed)) return freshLibrary();
  if (Array.isArray(parsed.sheets) && parsed.sheets.length > 0) {
    return library(parsed.sheets, parsed.activeSheetId);
  }
  if (Array.isArray(parsed.boards) && parsed.boards.length > 0) {
    return library(parsed.boards, parsed.activeBoardId);
  }
  // An older single-sheet shape: its fields make one sheet.
  const sheet = readSheet({ ...parsed, title: NEW_SHEET_TITLE }, 0);
  return { sheets: [sheet], activeSheetId: sheet.id };
}
