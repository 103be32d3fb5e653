// Reading replay inputs from JSON, and the inputs a wheel keeps beside each receipt.
import { jsonValueText } from "./record";
import type { DrawEntry, RecordInputs, ReplayInputs, WinnerOptions } from "./types";
import { entryWeight } from "./weights";

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function readCount(value: unknown): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return 1;
  return Math.max(1, Math.floor(value));
}

/** Stored record inputs, read field by field; undefined when no entry is readable. */
export function parseRecordInputs(value: unknown): RecordInputs | undefined {
  if (!isObject(value) || !Array.isArray(value.entries) || !isObject(value.options)) {
    return undefined;
  }
  const entries: RecordInputs["entries"] = [];
  for (const e of value.entries) {
    if (!isObject(e) || typeof e.id !== "string" || typeof e.text !== "string") continue;
    entries.push({
      id: e.id,
      text: e.text,
      weight: entryWeight(e.weight),
      enabled: e.enabled !== false,
    });
  }
  if (entries.length === 0) return undefined;
  const o = value.options;
  return {
    entries,
    options: {
      weighted: o.weighted === true,
      winnerCount: readCount(o.winnerCount),
      allowRepeats: o.allowRepeats === true,
    },
  };
}

export interface WheelLike {
  entries: readonly { id: string; text: string; weight?: unknown; enabled?: unknown }[];
  settings?: { weightedEntries?: unknown } | undefined;
}

export function recordInputsFromWheel(
  wheel: WheelLike,
  winnerCount = 1,
  allowRepeats = false,
): RecordInputs {
  return {
    entries: wheel.entries.map((e) => ({
      id: e.id,
      text: e.text,
      weight: entryWeight(e.weight),
      enabled: e.enabled !== false,
    })),
    options: {
      weighted: wheel.settings?.weightedEntries === true,
      winnerCount,
      allowRepeats,
    },
  };
}

function texts(value: unknown): string[] | undefined {
  return Array.isArray(value) ? value.map(jsonValueText) : undefined;
}

function optionalNumber(value: unknown): number | undefined {
  return typeof value === "number" ? value : undefined;
}

/**
 * Replay inputs from a decoded JSON value, taken as given (a verifier replays what it is handed):
 * entries need a text id and text; a weight counts only when it is a number; lists of texts turn
 * every element into text; counts count only when they are numbers.
 */
export function parseReplayInputs(value: unknown): ReplayInputs {
  if (!isObject(value)) return {};
  const out: ReplayInputs = {};
  if (Array.isArray(value.entries)) {
    const entries: DrawEntry[] = [];
    for (const e of value.entries) {
      if (!isObject(e) || typeof e.id !== "string" || typeof e.text !== "string") continue;
      const entry: DrawEntry = { id: e.id, text: e.text };
      if (typeof e.weight === "number") entry.weight = e.weight;
      if (e.enabled === false) entry.enabled = false;
      entries.push(entry);
    }
    out.entries = entries;
  }
  if (isObject(value.options)) {
    const o = value.options;
    const options: WinnerOptions = {
      weighted: o.weighted === true,
      allowRepeats: o.allowRepeats === true,
    };
    const count = optionalNumber(o.winnerCount);
    if (count !== undefined) options.winnerCount = count;
    out.options = options;
  }
  const names = texts(value.names);
  if (names) out.names = names;
  const teamCount = optionalNumber(value.teamCount);
  if (teamCount !== undefined) out.teamCount = teamCount;
  const items = texts(value.items);
  if (items) out.items = items;
  const sampleSize = optionalNumber(value.sampleSize);
  if (sampleSize !== undefined) out.sampleSize = sampleSize;
  return out;
}
