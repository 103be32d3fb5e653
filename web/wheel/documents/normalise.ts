import { entryWeight, parseDrawRecord, parseRecordInputs } from "../../engine";
import { newId, nowIso } from "./ids";
import { iconForTitle } from "./icons";
import { BRAND_COLORS, paletteColors } from "./palettes";
import type {
  BackgroundAttribution,
  EntryVisual,
  HistoryEntry,
  PageBackground,
  Wheel,
  WheelContent,
  WheelEntry,
  WheelSettings,
} from "./types";

export const DEFAULT_FONT_FAMILY = "Inter, ui-sans-serif, system-ui, sans-serif";
export const DEFAULT_SPIN_DURATION_MS = 8000;
/** The former default duration; stored wheels that still carry it get the current one. */
const FORMER_DEFAULT_DURATION_MS = 4400;
export const MAX_WINNER_COUNT = 250;
/** In-memory history length; storage keeps fewer. */
export const HISTORY_LIMIT = 50;

type Loose = Record<string, unknown>;

export function isObject(value: unknown): value is Loose {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function text(value: unknown): string | undefined {
  return typeof value === "string" ? value : undefined;
}

function nonEmptyText(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

function finite(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

/** Floor of the number, 1 when unreadable or 0, clamped to 1..250. */
export function normalWinnerCount(value: unknown): number {
  const n = typeof value === "number" ? Math.floor(value) : Number.NaN;
  if (!Number.isFinite(n) || n === 0) return 1;
  return Math.max(1, Math.min(MAX_WINNER_COUNT, n));
}

function clampedSize(value: unknown, min: number, max: number): number | undefined {
  const n = finite(value);
  return n === undefined ? undefined : Math.max(min, Math.min(max, n));
}

export function normalizeVisual(value: unknown): EntryVisual {
  if (!isObject(value)) return {};
  const wheelFontSize = clampedSize(value.wheelFontSize, 7, 30);
  const slotFontSize = clampedSize(value.slotFontSize, 12, 40);
  return {
    ...(wheelFontSize !== undefined ? { wheelFontSize } : {}),
    ...(slotFontSize !== undefined ? { slotFontSize } : {}),
  };
}

export interface KnownEntryFields {
  readonly id?: unknown;
  readonly weight?: unknown;
  readonly enabled?: unknown;
  readonly color?: unknown;
  readonly imageUrl?: unknown;
  readonly createdAt?: unknown;
  readonly updatedAt?: unknown;
  readonly visual?: unknown;
}

/** A new entry, or a loaded one brought back to the entry rules. */
export function newEntry(
  entryText: string,
  position: number,
  known: KnownEntryFields = {},
  now = nowIso(),
): WheelEntry {
  const createdAt = nonEmptyText(known.createdAt) ?? now;
  const color = nonEmptyText(known.color);
  const imageUrl = nonEmptyText(known.imageUrl);
  return {
    id: nonEmptyText(known.id) ?? newId(),
    text: entryText.trim(),
    weight: entryWeight(known.weight ?? 1),
    enabled: known.enabled !== false,
    ...(color !== undefined ? { color } : {}),
    ...(imageUrl !== undefined ? { imageUrl } : {}),
    sortOrder: position,
    createdAt,
    updatedAt: nonEmptyText(known.updatedAt) ?? createdAt,
    visual: normalizeVisual(known.visual),
  };
}

const DEFAULT_BACKGROUND = { color: "#0A0E17", from: "#0A0E17", to: "#162033" } as const;

function normalizeAttribution(value: unknown): BackgroundAttribution | undefined {
  if (!isObject(value)) return undefined;
  const required = ["providerId", "providerName", "creator", "licenseName", "attributionText"];
  if (!required.every((k) => nonEmptyText(value[k]) !== undefined)) return undefined;
  const out: Record<string, string> = {};
  for (const k of [...required, "creatorUrl", "landingUrl", "licenseUrl", "notice"]) {
    const v = nonEmptyText(value[k]);
    if (v !== undefined) out[k] = v;
  }
  return out as unknown as BackgroundAttribution;
}

export function normalizePageBackground(value: unknown): PageBackground | undefined {
  if (!isObject(value)) return undefined;
  const type = value.type === "gradient" || value.type === "image" ? value.type : "solid";
  const attribution = normalizeAttribution(value.attribution);
  return {
    type,
    color: nonEmptyText(value.color) ?? DEFAULT_BACKGROUND.color,
    from: nonEmptyText(value.from) ?? DEFAULT_BACKGROUND.from,
    to: nonEmptyText(value.to) ?? DEFAULT_BACKGROUND.to,
    imageUrl: text(value.imageUrl) ?? "",
    ...(attribution ? { attribution } : {}),
  };
}

function pick<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return (allowed as readonly unknown[]).includes(value) ? (value as T) : fallback;
}

/** Settings with every default filled in and every field brought back to its rule. */
export function normalizeSettings(value: unknown, fallbackColors = BRAND_COLORS): WheelSettings {
  const s = isObject(value) ? value : {};
  const palette = Array.isArray(s.colorPalette)
    ? s.colorPalette.filter((c): c is string => typeof c === "string" && c !== "")
    : [];
  const stored = finite(s.spinDurationMs);
  const duration =
    stored === undefined || stored <= 0 || stored === FORMER_DEFAULT_DURATION_MS
      ? DEFAULT_SPIN_DURATION_MS
      : stored;
  const pageBackground = normalizePageBackground(s.pageBackground);
  const centerLogoUrl = nonEmptyText(s.centerLogoUrl);
  const customTickSoundId = nonEmptyText(s.customTickSoundId);
  const customWinSoundId = nonEmptyText(s.customWinSoundId);
  return {
    colorPalette: palette.length > 0 ? palette : [...fallbackColors],
    spinDurationMs: duration,
    removeWinnerOnSpin: s.removeWinnerOnSpin === true,
    removalStrategy: s.removalStrategy === "delete" ? "delete" : "disable",
    weightedEntries: s.weightedEntries === true,
    raffleMode: s.raffleMode === true,
    winnerCount: normalWinnerCount(s.winnerCount),
    allowDuplicateWinners: s.allowDuplicateWinners === true,
    allowDuplicates: s.allowDuplicates !== false,
    textSize: finite(s.textSize) ?? 15,
    wrapWheelText: s.wrapWheelText !== false,
    slotTextSize: finite(s.slotTextSize) ?? 24,
    slotRowHeight: finite(s.slotRowHeight) ?? 98,
    soundEnabled: s.soundEnabled !== false,
    spinForEachWinner: s.spinForEachWinner === true,
    segmentStyle: pick(s.segmentStyle, ["flat", "gradient"], "gloss"),
    labelMode: pick(s.labelMode, ["all", "none"], "auto"),
    fontFamily: nonEmptyText(s.fontFamily) ?? DEFAULT_FONT_FAMILY,
    soundPack: pick(s.soundPack, ["arcade", "casino", "wooden", "soft"], "classic"),
    lockAspectRatio: s.lockAspectRatio === true,
    ...(pageBackground ? { pageBackground } : {}),
    ...(centerLogoUrl ? { centerLogoUrl } : {}),
    ...(customTickSoundId ? { customTickSoundId } : {}),
    ...(customWinSoundId ? { customWinSoundId } : {}),
  };
}

/** A fresh wheel; the caller makes the title unique first. */
export function newWheel(title: string, texts: readonly string[], paletteId = "turnaki"): Wheel {
  const now = nowIso();
  const kept = texts.map((t) => t.trim()).filter((t) => t !== "");
  return {
    id: newId(),
    title,
    iconId: iconForTitle(title),
    entries: kept.map((t, i) => newEntry(t, i, {}, now)),
    settings: normalizeSettings({}, paletteColors(paletteId)),
    history: [],
    enabled: true,
    createdAt: now,
    updatedAt: now,
    tags: [],
  };
}

function normalizeTags(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<string>();
  for (const tag of value) {
    if (typeof tag !== "string") continue;
    const trimmed = tag.trim();
    if (trimmed !== "") seen.add(trimmed);
  }
  return [...seen];
}

function normalizeHistory(value: unknown, entryCount: number): HistoryEntry[] {
  if (!Array.isArray(value)) return [];
  const items = value.filter(isObject);
  return items.map((h, position): HistoryEntry => {
    const record = parseDrawRecord(h.record);
    const recordInputs = parseRecordInputs(h.recordInputs);
    const spinNumber = finite(h.spinNumber);
    const count = finite(h.entryCount);
    const winnerEntryId = nonEmptyText(h.winnerEntryId);
    const place = finite(h.place);
    return {
      id: nonEmptyText(h.id) ?? newId(),
      winnerText: text(h.winnerText) ?? "",
      timestamp: text(h.timestamp) ?? "",
      wheelId: text(h.wheelId) ?? "",
      wheelTitle: text(h.wheelTitle) ?? "",
      spinNumber: spinNumber !== undefined ? Math.floor(spinNumber) : items.length - position,
      entryCount: count !== undefined ? Math.floor(count) : entryCount,
      winnerRemoved: h.winnerRemoved === true,
      ...(winnerEntryId !== undefined ? { winnerEntryId } : {}),
      ...(place !== undefined ? { place } : {}),
      ...(record ? { record } : {}),
      ...(recordInputs ? { recordInputs } : {}),
    };
  });
}

/** Brings any wheel-like record to a complete `Wheel`, keeping what is readable. */
export function normalizeWheel(value: unknown): Wheel {
  const w = isObject(value) ? value : {};
  const now = nowIso();
  const title = text(w.title) ?? "";
  const rawEntries = Array.isArray(w.entries) ? w.entries.filter(isObject) : [];
  const entries = rawEntries.map((e, i) =>
    newEntry(text(e.text) ?? "", finite(e.sortOrder) ?? i, e, now),
  );
  const folder = text(w.folder);
  const createdAt = nonEmptyText(w.createdAt) ?? now;
  const cloud: Partial<Wheel> = {
    ...(nonEmptyText(w.cloudId) ? { cloudId: w.cloudId as string } : {}),
    ...(nonEmptyText(w.cloudSyncedAt) ? { cloudSyncedAt: w.cloudSyncedAt as string } : {}),
    ...(nonEmptyText(w.cloudUpdatedAt) ? { cloudUpdatedAt: w.cloudUpdatedAt as string } : {}),
    ...(typeof w.localOnly === "boolean" ? { localOnly: w.localOnly } : {}),
  };
  return {
    id: nonEmptyText(w.id) ?? newId(),
    title,
    iconId: nonEmptyText(w.iconId) ?? iconForTitle(title),
    entries,
    settings: normalizeSettings(w.settings),
    history: normalizeHistory(w.history, entries.length).slice(0, HISTORY_LIMIT),
    enabled: w.enabled !== false,
    createdAt,
    updatedAt: nonEmptyText(w.updatedAt) ?? createdAt,
    ...(folder !== undefined && folder.trim() !== "" ? { folder } : {}),
    tags: normalizeTags(w.tags),
    ...cloud,
  };
}

/** The structural check for wheels from outside; a wheel that fails it is skipped. */
export function isWheelShaped(value: unknown): boolean {
  if (!isObject(value)) return false;
  if (typeof value.id !== "string" || typeof value.title !== "string") return false;
  if (!Array.isArray(value.entries)) return false;
  const entriesOk = value.entries.every(
    (e) =>
      isObject(e) &&
      typeof e.text === "string" &&
      (e.id === undefined || typeof e.id === "string") &&
      (e.weight === undefined || (typeof e.weight === "number" && !Number.isNaN(e.weight))) &&
      (e.enabled === undefined || typeof e.enabled === "boolean") &&
      (e.sortOrder === undefined || typeof e.sortOrder === "number"),
  );
  if (!entriesOk) return false;
  if (value.settings !== undefined && !isObject(value.settings)) return false;
  if (value.history !== undefined) {
    if (!Array.isArray(value.history) || !value.history.every(isObject)) return false;
  }
  return true;
}

/** A wheel's own content, for the cloud and for copies: without this device's link fields. */
export function withoutCloudLink(wheel: Wheel): WheelContent {
  const { cloudId: _a, cloudSyncedAt: _b, cloudUpdatedAt: _c, localOnly: _d, ...content } = wheel;
  return content;
}
