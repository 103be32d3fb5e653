// The Spin Sheet library's cloud operations as pure steps: each returns the next library, or
// undefined when nothing changes.
import { readSheet } from "../model/load";
import { newId, nowIso, uniqueSheetTitle } from "../model/sheets";
import type { SheetLibrary, SpinSheet } from "../model/types";

export interface SheetCloudLink {
  readonly cloudId: string;
  readonly cloudSyncedAt: string;
  readonly cloudUpdatedAt: string;
}

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === "object" && v !== null && !Array.isArray(v);

function withoutCloud(sheet: SpinSheet): SpinSheet {
  const { cloudId: _a, cloudSyncedAt: _b, cloudUpdatedAt: _c, localOnly: _d, ...rest } = sheet;
  return rest;
}

function replace(library: SheetLibrary, id: string, next: SpinSheet): SheetLibrary {
  return { ...library, sheets: library.sheets.map((s) => (s.id === id ? next : s)) };
}

const titlesExcept = (library: SheetLibrary, id?: string) =>
  library.sheets.filter((s) => s.id !== id).map((s) => s.title);

/** The record as the cloud keeps it: without this device's link fields. */
export function sheetCloudConfig(sheet: SpinSheet): unknown {
  return withoutCloud(sheet);
}

export function linkSheet(library: SheetLibrary, id: string, link: SheetCloudLink) {
  const sheet = library.sheets.find((s) => s.id === id);
  if (!sheet) return undefined;
  const { localOnly: _d, ...rest } = sheet;
  return replace(library, id, { ...rest, ...link });
}

export function unlinkSheet(library: SheetLibrary, id: string) {
  const sheet = library.sheets.find((s) => s.id === id);
  if (!sheet) return undefined;
  return replace(library, id, { ...withoutCloud(sheet), localOnly: true });
}

/** A sheet record from the cloud laid over `base`, keeping `base`'s id and creation time. */
function fromCloud(base: SpinSheet, config: Obj, title: string): SpinSheet {
  const read = withoutCloud(readSheet({ ...base, ...config }, 0));
  return { ...read, id: base.id, title, createdAt: base.createdAt };
}

/**
 * The cloud copy changed on another device: the device's sheet is kept as a new unlinked
 * "(conflicted copy)" and the sheet takes the cloud's fields over its own.
 */
export function resolveSheetConflict(
  library: SheetLibrary,
  id: string,
  config: unknown,
  cloudUpdatedAt: string,
) {
  const local = library.sheets.find((s) => s.id === id);
  if (!local || !isObj(config)) return undefined;
  const now = nowIso();
  const others = titlesExcept(library, id);
  const wanted =
    typeof config.title === "string" && config.title.trim() ? config.title : local.title;
  const taken: SpinSheet = {
    ...fromCloud(local, config, uniqueSheetTitle(others, wanted)),
    updatedAt: now,
    ...(local.cloudId !== undefined ? { cloudId: local.cloudId } : {}),
    cloudSyncedAt: now,
    cloudUpdatedAt,
  };
  const copy: SpinSheet = {
    ...withoutCloud(local),
    id: newId(),
    title: uniqueSheetTitle([...others, taken.title], `${local.title} (conflicted copy)`),
    createdAt: now,
    updatedAt: now,
  };
  return { ...replace(library, id, taken), sheets: [...replace(library, id, taken).sheets, copy] };
}

/**
 * The sign-in import and opening from the Library: a sheet linked to the item takes its content
 * when it is clean and the cloud is newer; otherwise (no linked sheet) the item is added.
 */
export function importCloudSheet(
  library: SheetLibrary,
  config: unknown,
  item: { id: string; title: string; updatedAt: string },
  activate: boolean,
): SheetLibrary | undefined {
  if (!isObj(config)) return undefined;
  const now = nowIso();
  const linked = library.sheets.find((s) => s.cloudId === item.id);
  if (linked) {
    const clean = linked.cloudSyncedAt !== undefined && linked.updatedAt <= linked.cloudSyncedAt;
    if (!clean || item.updatedAt <= (linked.cloudUpdatedAt ?? "")) return undefined;
    const title = uniqueSheetTitle(titlesExcept(library, linked.id), item.title || linked.title);
    return replace(library, linked.id, {
      ...fromCloud(linked, config, title),
      updatedAt: now,
      cloudId: item.id,
      cloudSyncedAt: now,
      cloudUpdatedAt: item.updatedAt,
    });
  }
  const base = readSheet({ ...config, id: newId(), createdAt: now }, library.sheets.length);
  const sheet: SpinSheet = {
    ...withoutCloud(base),
    title: uniqueSheetTitle(titlesExcept(library), item.title || base.title),
    createdAt: now,
    updatedAt: now,
    cloudId: item.id,
    cloudSyncedAt: now,
    cloudUpdatedAt: item.updatedAt,
  };
  return {
    sheets: [...library.sheets, sheet],
    activeSheetId: activate || !library.activeSheetId ? sheet.id : library.activeSheetId,
  };
}

/** A version snapshot copied as a new, unlinked sheet, made active. */
export function addSheetCopy(library: SheetLibrary, config: unknown, title: string) {
  if (!isObj(config)) return undefined;
  const now = nowIso();
  const base = readSheet({ ...config, id: newId() }, library.sheets.length);
  const sheet: SpinSheet = {
    ...withoutCloud(base),
    title: uniqueSheetTitle(titlesExcept(library), title || base.title),
    createdAt: now,
    updatedAt: now,
  };
  return { sheets: [...library.sheets, sheet], activeSheetId: sheet.id };
}

/** Once something is linked: removes sheets without a link, a result or an edit. */
export function pruneStarterSheets(library: SheetLibrary) {
  if (!library.sheets.some((s) => s.cloudId)) return undefined;
  const untouched = (s: SpinSheet) =>
    !s.cloudId &&
    s.result.length === 0 &&
    s.allocationResult === null &&
    s.updatedAt === s.createdAt;
  const sheets = library.sheets.filter((s) => !untouched(s));
  if (sheets.length === library.sheets.length || sheets.length === 0) return undefined;
  const activeSheetId = sheets.some((s) => s.id === library.activeSheetId)
    ? library.activeSheetId
    : sheets[0]!.id;
  return { sheets, activeSheetId };
}
