import { nowIso } from "./ids";
import { newEntry } from "./normalise";
import type { Wheel, WheelEntry } from "./types";

/** Above this many cells the common-subsequence table is too large; matching turns greedy. */
export const LCS_CELL_LIMIT = 4_000_000;

/** The editor's lines: split at LF or CR LF, trimmed, blanks dropped. */
export function splitEntryLines(source: string): string[] {
  return source
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "");
}

/** Pairs of (old index, new index) with equal text, in increasing order of both. */
export function matchEntryTexts(
  old: readonly string[],
  lines: readonly string[],
): Array<[number, number]> {
  const pairs: Array<[number, number]> = [];
  let head = 0;
  while (head < old.length && head < lines.length && old[head] === lines[head]) {
    pairs.push([head, head]);
    head++;
  }
  let oldEnd = old.length;
  let newEnd = lines.length;
  const tail: Array<[number, number]> = [];
  while (oldEnd > head && newEnd > head && old[oldEnd - 1] === lines[newEnd - 1]) {
    oldEnd--;
    newEnd--;
    tail.push([oldEnd, newEnd]);
  }
  const m = oldEnd - head;
  const n = newEnd - head;
  if (m > 0 && n > 0) {
    const middle =
      m * n <= LCS_CELL_LIMIT
        ? lcsPairs(old, lines, head, oldEnd, head, newEnd)
        : greedyPairs(old, lines, head, oldEnd, head, newEnd);
    pairs.push(...middle);
  }
  pairs.push(...tail.reverse());
  return pairs;
}

function lcsPairs(
  old: readonly string[],
  lines: readonly string[],
  o0: number,
  o1: number,
  n0: number,
  n1: number,
): Array<[number, number]> {
  // Texts become small integers so the inner loop compares numbers, not strings.
  const codes = new Map<string, number>();
  const code = (s: string) => {
    let c = codes.get(s);
    if (c === undefined) codes.set(s, (c = codes.size));
    return c;
  };
  const a = Int32Array.from(old.slice(o0, o1), code);
  const b = Int32Array.from(lines.slice(n0, n1), code);
  const m = a.length;
  const n = b.length;
  const width = n + 1;
  // table[i * width + j] = length of the common subsequence of a[i..] and b[j..]
  const table = new Uint32Array((m + 1) * width);
  for (let i = m - 1; i >= 0; i--) {
    for (let j = n - 1; j >= 0; j--) {
      table[i * width + j] =
        a[i] === b[j]
          ? (table[(i + 1) * width + j + 1] ?? 0) + 1
          : Math.max(table[(i + 1) * width + j] ?? 0, table[i * width + j + 1] ?? 0);
    }
  }
  const pairs: Array<[number, number]> = [];
  let i = 0;
  let j = 0;
  while (i < m && j < n) {
    if (a[i] === b[j]) {
      pairs.push([o0 + i, n0 + j]);
      i++;
      j++;
    } else if ((table[(i + 1) * width + j] ?? 0) >= (table[i * width + j + 1] ?? 0)) {
      i++; // on a tie the old entry is skipped, not the new line
    } else {
      j++;
    }
  }
  return pairs;
}

function greedyPairs(
  old: readonly string[],
  lines: readonly string[],
  o0: number,
  o1: number,
  n0: number,
  n1: number,
): Array<[number, number]> {
  const positions = new Map<string, number[]>();
  for (let i = o0; i < o1; i++) {
    const s = old[i] as string;
    const list = positions.get(s);
    if (list) list.push(i);
    else positions.set(s, [i]);
  }
  const cursor = new Map<string, number>();
  const pairs: Array<[number, number]> = [];
  let passed = o0;
  for (let j = n0; j < n1; j++) {
    const s = lines[j] as string;
    const list = positions.get(s);
    if (!list) continue;
    let c = cursor.get(s) ?? 0;
    while (c < list.length && (list[c] as number) < passed) c++;
    cursor.set(s, c);
    if (c < list.length) {
      const i = list[c] as number;
      pairs.push([i, j]);
      passed = i + 1;
      cursor.set(s, c + 1);
    }
  }
  return pairs;
}

function renumbered(entries: readonly WheelEntry[]): WheelEntry[] {
  return entries.map((e, i) => (e.sortOrder === i ? e : { ...e, sortOrder: i }));
}

/** A run of entries that a paged editor shows and edits: `count` entries from `start`. */
export interface EntryWindow {
  readonly start: number;
  readonly count: number;
}

/**
 * Applies the typed list to the wheel while keeping each entry's identity: matched lines keep
 * their entry, edited lines keep the entry they replace, moved lines take their entry back.
 * With a window, the text replaces only that run of entries (a page of a very long list); the
 * entries around it stay as they are and still count as existing texts for duplicates.
 * Returns the same wheel object when nothing changed.
 */
export function setEntryLines(
  wheel: Wheel,
  source: string,
  now = nowIso(),
  window?: EntryWindow,
): Wheel {
  const lines = splitEntryLines(source);
  const all = wheel.entries;
  const from = window ? Math.max(0, Math.min(all.length, window.start)) : 0;
  const to = window ? Math.max(from, Math.min(all.length, from + window.count)) : all.length;
  const old = from === 0 && to === all.length ? all : all.slice(from, to);
  const pairs = matchEntryTexts(
    old.map((e) => e.text),
    lines,
  );

  // Each slot of the result is an entry, or a line waiting for an entry.
  const slots: Array<WheelEntry | string> = [];
  const removed: WheelEntry[] = [];
  let oi = 0;
  let ni = 0;
  const fillGap = (oEnd: number, nEnd: number) => {
    while (oi < oEnd && ni < nEnd) {
      const entry = old[oi++] as WheelEntry;
      const line = lines[ni++] as string;
      slots.push(entry.text === line ? entry : { ...entry, text: line, updatedAt: now });
    }
    while (oi < oEnd) removed.push(old[oi++] as WheelEntry);
    while (ni < nEnd) slots.push(lines[ni++] as string);
  };
  for (const [o, n] of pairs) {
    fillGap(o, n);
    slots.push(old[o] as WheelEntry);
    oi = o + 1;
    ni = n + 1;
  }
  fillGap(old.length, lines.length);

  const removedByText = new Map<string, WheelEntry[]>();
  for (const entry of removed) {
    const list = removedByText.get(entry.text);
    if (list) list.push(entry);
    else removedByText.set(entry.text, [entry]);
  }
  const resolved: Array<WheelEntry | { line: string }> = slots.map((slot) => {
    if (typeof slot !== "string") return slot;
    const back = removedByText.get(slot)?.shift();
    return back ?? { line: slot };
  });

  const allowDuplicates = wheel.settings.allowDuplicates;
  const taken = new Set<string>();
  if (!allowDuplicates) {
    for (const slot of resolved) if ("id" in slot) taken.add(slot.text.toLowerCase());
    for (let i = 0; i < from; i++) taken.add((all[i] as WheelEntry).text.toLowerCase());
    for (let i = to; i < all.length; i++) taken.add((all[i] as WheelEntry).text.toLowerCase());
  }
  const next: WheelEntry[] = [];
  for (const slot of resolved) {
    if ("id" in slot) {
      next.push(slot);
      continue;
    }
    if (!allowDuplicates) {
      const key = slot.line.toLowerCase();
      if (taken.has(key)) continue;
      taken.add(key);
    }
    next.push(newEntry(slot.line, from + next.length, {}, now));
  }

  const unchanged = next.length === old.length && next.every((e, i) => e === old[i]);
  if (unchanged) return wheel;
  const entries = old === all ? next : [...all.slice(0, from), ...next, ...all.slice(to)];
  return { ...wheel, entries: renumbered(entries), updatedAt: now };
}
