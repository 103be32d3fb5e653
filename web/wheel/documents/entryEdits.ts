import { newId, nowIso } from "./ids";
import { entryWeight } from "../../engine";
import { normalizeVisual, newEntry } from "./normalise";
import { splitEntryLines } from "./entryLines";
import type { EntryVisual, Wheel, WheelEntry } from "./types";
import { carryCounts, entryKey } from "./listCounts";

// Pure edits of a wheel's entry list. Each returns a new wheel with `updatedAt` set, or the
// same wheel object when nothing changed, so the store can skip writing.

function withEntries(wheel: Wheel, entries: WheelEntry[], now: string): Wheel {
  return {
    ...wheel,
    entries: entries.map((e, i) => (e.sortOrder === i ? e : { ...e, sortOrder: i })),
    updatedAt: now,
  };
}

function patchEntry(
  wheel: Wheel,
  id: string,
  patch: (entry: WheelEntry) => WheelEntry,
  now: string,
): Wheel {
  let changed = false;
  const entries = wheel.entries.map((e) => {
    if (e.id !== id) return e;
    const next = patch(e);
    if (next === e) return e;
    changed = true;
    return { ...next, updatedAt: now };
  });
  return changed ? { ...wheel, entries, updatedAt: now } : wheel;
}

/**
 * New entries for texts that are already trimmed and non-blank, numbered from `firstPosition`.
 * The same records `newEntry` gives for such texts, built without its checks, because a file
 * can bring 100,000 of them.
 */
export function freshEntries(
  texts: readonly string[],
  firstPosition: number,
  now = nowIso(),
  /** Identifiers made ahead (a file reader makes them off the page), `idLength` characters each. */
  ids?: { readonly packed: string; readonly idLength: number },
): WheelEntry[] {
  const idAt = ids
    ? (i: number) => ids.packed.slice(i * ids.idLength, (i + 1) * ids.idLength)
    : () => newId();
  return texts.map((text, i) => ({
    id: idAt(i),
    text,
    weight: 1,
    enabled: true,
    sortOrder: firstPosition + i,
    createdAt: now,
    updatedAt: now,
    visual: {},
  }));
}

/**
 * Appends entries after the existing ones; without duplicates, an entry whose lower-cased text
 * is already on the wheel or earlier in the batch is dropped.
 */
export function appendEntries(wheel: Wheel, entries: readonly WheelEntry[], now = nowIso()): Wheel {
  let added = entries;
  const distinct = !wheel.settings.allowDuplicates;
  if (distinct) {
    const seen = new Set<string>();
    for (const e of wheel.entries) seen.add(entryKey(e.text));
    added = entries.filter((e) => {
      const key = entryKey(e.text);
      if (seen.has(key)) return false;
      seen.add(key);
      return true;
    });
  }
  if (added.length === 0) return wheel;
  const next = withEntries(wheel, [...wheel.entries, ...added], now);
  carryCounts(next.entries, wheel.entries, added, distinct);
  return next;
}

/** Appends pasted lines; without duplicates, lines already on the wheel or earlier are dropped. */
export function bulkAddEntries(
  wheel: Wheel,
  source: string | readonly string[],
  now = nowIso(),
): Wheel {
  const lines =
    typeof source === "string"
      ? splitEntryLines(source)
      : source.map((line) => line.trim()).filter((line) => line !== "");
  return appendEntries(wheel, freshEntries(lines, wheel.entries.length, now), now);
}

export type AddEntryOutcome = "added" | "empty" | "duplicate";

export function addEntry(
  wheel: Wheel,
  entryText: string,
  now = nowIso(),
): { wheel: Wheel; outcome: AddEntryOutcome } {
  const trimmed = entryText.trim();
  if (trimmed === "") return { wheel, outcome: "empty" };
  const key = trimmed.toLowerCase();
  if (!wheel.settings.allowDuplicates && wheel.entries.some((e) => e.text.toLowerCase() === key)) {
    return { wheel, outcome: "duplicate" };
  }
  const entry = newEntry(trimmed, wheel.entries.length, {}, now);
  return { wheel: withEntries(wheel, [...wheel.entries, entry], now), outcome: "added" };
}

/** Keeps the first entry of every trimmed, lower-cased text. */
export function removeDuplicateEntries(wheel: Wheel, now = nowIso()): Wheel {
  const seen = new Set<string>();
  const kept = wheel.entries.filter((e) => {
    const key = e.text.trim().toLowerCase();
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
  return kept.length === wheel.entries.length ? wheel : withEntries(wheel, kept, now);
}

/** Stable sort in the user's language, ignoring case and accents. */
export function sortEntries(wheel: Wheel, locale?: string, now = nowIso()): Wheel {
  const collator = new Intl.Collator(locale, { sensitivity: "base" });
  const sorted = [...wheel.entries]
    .sort((a, b) => collator.compare(a.text, b.text))
    .map((e) => ({ ...e, updatedAt: now }));
  return withEntries(wheel, sorted, now);
}

/** Puts the entries in the given order of ids (drawn by the engine's shuffle). */
export function orderEntries(wheel: Wheel, ids: readonly string[], now = nowIso()): Wheel {
  const byId = new Map(wheel.entries.map((e) => [e.id, e]));
  const ordered: WheelEntry[] = [];
  for (const id of ids) {
    const entry = byId.get(id);
    if (entry) {
      ordered.push({ ...entry, updatedAt: now });
      byId.delete(id);
    }
  }
  for (const rest of byId.values()) ordered.push({ ...rest, updatedAt: now });
  return withEntries(wheel, ordered, now);
}

export function clearEntries(wheel: Wheel, now = nowIso()): Wheel {
  return wheel.entries.length === 0 ? wheel : { ...wheel, entries: [], updatedAt: now };
}

/** Text edits from the single-entry editor are stored as typed. */
export function updateEntry(wheel: Wheel, id: string, entryText: string, now = nowIso()): Wheel {
  return patchEntry(wheel, id, (e) => (e.text === entryText ? e : { ...e, text: entryText }), now);
}

export function updateEntryWeight(wheel: Wheel, id: string, weight: unknown, now = nowIso()) {
  const w = entryWeight(weight);
  return patchEntry(wheel, id, (e) => (e.weight === w ? e : { ...e, weight: w }), now);
}

export function toggleEntryEnabled(wheel: Wheel, id: string, now = nowIso()): Wheel {
  return patchEntry(wheel, id, (e) => ({ ...e, enabled: !e.enabled }), now);
}

export function setEntryEnabled(wheel: Wheel, id: string, enabled: boolean, now = nowIso()) {
  return patchEntry(wheel, id, (e) => (e.enabled === enabled ? e : { ...e, enabled }), now);
}

export function updateEntryColor(
  wheel: Wheel,
  id: string,
  color: string | undefined,
  now = nowIso(),
): Wheel {
  return patchEntry(
    wheel,
    id,
    (e) => {
      if (e.color === color) return e;
      const { color: _old, ...rest } = e;
      return color ? { ...rest, color } : rest;
    },
    now,
  );
}

export function updateEntryVisual(
  wheel: Wheel,
  id: string,
  visual: EntryVisual,
  now = nowIso(),
): Wheel {
  return patchEntry(
    wheel,
    id,
    (e) => ({ ...e, visual: normalizeVisual({ ...e.visual, ...visual }) }),
    now,
  );
}

export function deleteEntry(wheel: Wheel, id: string, now = nowIso()): Wheel {
  const kept = wheel.entries.filter((e) => e.id !== id);
  return kept.length === wheel.entries.length ? wheel : withEntries(wheel, kept, now);
}

/** Moves one entry from one list position to another. */
export function reorderEntries(wheel: Wheel, from: number, to: number, now = nowIso()): Wheel {
  const n = wheel.entries.length;
  if (from === to || from < 0 || from >= n || to < 0 || to >= n) return wheel;
  const entries = [...wheel.entries];
  const [moved] = entries.splice(from, 1);
  entries.splice(to, 0, moved as WheelEntry);
  return withEntries(wheel, entries, now);
}
