// Undo of one edit by a three-way merge: base is the store before the step, theirs right after
// it, current is now. What the step changed goes back unless it was changed again since, so an
// edit made by hand after the step survives. Spins are never undone.
import type { QuilloEntry, QuilloWheel, WheelStoreState } from "./wheelModel";

export type UndoOutcome =
  | { readonly ok: true; readonly state: WheelStoreState }
  | { readonly ok: false; readonly code: "undo-would-remove-spin" };

const same = (a: unknown, b: unknown) => a === b || JSON.stringify(a) === JSON.stringify(b);
const IGNORED = new Set(["entries", "history", "settings", "updatedAt"]);

/** Field merge of plain records: a field the step changed and nobody changed since goes back. */
export function mergeFields<T extends object>(base: T, theirs: T, current: T, skip = IGNORED): T {
  const out = { ...current } as Record<string, unknown>;
  const b = base as Record<string, unknown>;
  const t = theirs as Record<string, unknown>;
  const c = current as Record<string, unknown>;
  for (const key of new Set([...Object.keys(b), ...Object.keys(t)])) {
    if (skip.has(key) || same(b[key], t[key]) || !same(t[key], c[key])) continue;
    if (key in b) out[key] = b[key];
    else delete out[key];
  }
  return out as T;
}

function mergeEntries(
  base: readonly QuilloEntry[],
  theirs: readonly QuilloEntry[],
  current: readonly QuilloEntry[],
): QuilloEntry[] {
  const baseById = new Map(base.map((e) => [e.id, e]));
  const theirsById = new Map(theirs.map((e) => [e.id, e]));
  // Entries the step added go; the others merge field by field.
  let out = current
    .filter((e) => !(theirsById.has(e.id) && !baseById.has(e.id)))
    .map((e) => {
      const b = baseById.get(e.id);
      const t = theirsById.get(e.id);
      return b && t ? mergeFields(b, t, e, new Set()) : e;
    });
  // Entries the step removed come back after the entry that preceded them.
  if (base.some((e) => !theirsById.has(e.id))) {
    const present = new Set(out.map((e) => e.id));
    base.forEach((e, i) => {
      if (theirsById.has(e.id) || present.has(e.id)) return;
      present.add(e.id);
      const prev = i > 0 ? base[i - 1]!.id : null;
      const at = prev === null ? 0 : out.findIndex((x) => x.id === prev) + 1;
      out = [...out.slice(0, at), e, ...out.slice(at)];
    });
  }
  // The step's reordering is reverted when nothing reordered them since.
  const order = (list: readonly QuilloEntry[]) =>
    list
      .map((e) => e.id)
      .filter((id) => baseById.has(id) && theirsById.has(id))
      .join("|");
  if (order(base) !== order(theirs) && order(theirs) === order(current)) {
    const rank = new Map(base.map((e, i) => [e.id, i]));
    const kept = out
      .filter((e) => rank.has(e.id))
      .sort((a, b) => rank.get(a.id)! - rank.get(b.id)!);
    let k = 0;
    out = out.map((e) => (rank.has(e.id) ? kept[k++]! : e));
  }
  return out;
}

/** True when the merge left the wheel as it is now; compares by reference first, as the merge
 * keeps every untouched entry object, so a 10,000-entry wheel is not serialised. */
function unchanged(merged: QuilloWheel, current: QuilloWheel): boolean {
  if (merged.entries.length !== current.entries.length) return false;
  if (merged.entries.some((e, i) => e !== current.entries[i] && !same(e, current.entries[i])))
    return false;
  const keys = new Set([...Object.keys(merged), ...Object.keys(current)]);
  keys.delete("entries");
  keys.delete("updatedAt");
  const m = merged as unknown as Record<string, unknown>;
  const c = current as unknown as Record<string, unknown>;
  return [...keys].every((k) => m[k] === c[k] || same(m[k], c[k]));
}

function mergeWheel(base: QuilloWheel, theirs: QuilloWheel, current: QuilloWheel, now: string) {
  const fields = mergeFields(base, theirs, current);
  const merged: QuilloWheel = {
    ...fields,
    entries: mergeEntries(base.entries, theirs.entries, current.entries),
    settings: mergeFields(base.settings, theirs.settings, current.settings, new Set()),
    // History is never undone: every record made since stays.
    history: current.history,
  };
  return unchanged(merged, current) ? current : { ...merged, updatedAt: now };
}

export function undoWheelStore(
  base: WheelStoreState,
  theirs: WheelStoreState,
  current: WheelStoreState,
  now: string,
): UndoOutcome {
  const inBase = new Map(base.wheels.map((w) => [w.id, w]));
  const inTheirs = new Map(theirs.wheels.map((w) => [w.id, w]));
  const wheels: QuilloWheel[] = [];
  for (const wheel of current.wheels) {
    const b = inBase.get(wheel.id);
    const t = inTheirs.get(wheel.id);
    if (!b && t) {
      // A wheel the step made: it goes, unless it has been spun since.
      if (
        !same(
          wheel.history.map((h) => h.id),
          t.history.map((h) => h.id),
        )
      )
        return { ok: false, code: "undo-would-remove-spin" };
      continue;
    }
    wheels.push(b && t ? mergeWheel(b, t, wheel, now) : wheel);
  }
  // Wheels the step deleted come back at their old place.
  base.wheels.forEach((w, i) => {
    if (inTheirs.has(w.id) || wheels.some((x) => x.id === w.id)) return;
    wheels.splice(Math.min(i, wheels.length), 0, w);
  });
  let active = current.activeWheelId;
  if (base.activeWheelId !== theirs.activeWheelId && theirs.activeWheelId === current.activeWheelId)
    active = base.activeWheelId;
  if (!wheels.some((w) => w.id === active)) active = wheels[0]?.id ?? null;
  return { ok: true, state: { wheels, activeWheelId: active } };
}
