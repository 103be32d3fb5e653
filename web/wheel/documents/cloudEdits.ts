import { newId, nowIso } from "./ids";
import { isWheelShaped, normalizeWheel, withoutCloudLink } from "./normalise";
import { TitleIndex, takeWheelTitle, uniqueWheelTitle } from "./titles";
import type { Wheel } from "./types";

// The wheel library's cloud steps as pure functions over its wheel list: each returns the next
// list, or undefined when nothing changes, and the store only applies it. Telling this device's
// own writes from another device's happens before any of these run, in the cloud library.

/** The part of the library the cloud steps read and change. */
export interface WheelList {
  readonly wheels: readonly Wheel[];
  readonly activeWheelId: string;
}

/** A cloud item's wheel to import: its configuration, the item's id and version stamp. */
export interface CloudWheelImport {
  readonly config: unknown;
  readonly cloudId: string;
  readonly cloudUpdatedAt: string;
}

export interface CloudWheelLink {
  readonly cloudId: string;
  readonly cloudSyncedAt?: string;
  readonly cloudUpdatedAt?: string;
}

/** A wheel never linked, filled, spun or edited: the starter a fresh device begins with. */
export function isUntouchedStarter(w: Wheel): boolean {
  return (
    !w.cloudId && w.entries.length === 0 && w.history.length === 0 && w.updatedAt === w.createdAt
  );
}

export function titlesExcept(wheels: readonly Wheel[], exceptId?: string): string[] {
  return wheels.filter((w) => w.id !== exceptId).map((w) => w.title);
}

/**
 * A copy with new ids for the wheel, and for its entries unless the history comes along: the
 * receipts name entry ids, so they only replay against the same ids.
 */
export function withNewIds(wheel: Wheel, keepHistory: boolean, title: string): Wheel {
  const rest = withoutCloudLink(wheel);
  const id = newId();
  return {
    ...rest,
    id,
    title,
    entries: keepHistory ? wheel.entries : wheel.entries.map((e) => ({ ...e, id: newId() })),
    history: keepHistory ? wheel.history.map((h) => ({ ...h, id: newId(), wheelId: id })) : [],
  };
}

/** Links a wheel to its cloud item; a device-only wheel syncs again. */
export function linkWheel(wheel: Wheel, link: CloudWheelLink): Wheel {
  const { localOnly: _d, ...rest } = wheel;
  return { ...rest, ...link };
}

/** Removes the link and keeps the wheel on this device only. */
export function unlinkWheel(wheel: Wheel): Wheel {
  const { cloudId: _a, cloudSyncedAt: _b, cloudUpdatedAt: _c, ...rest } = wheel;
  return { ...rest, localOnly: true };
}

/**
 * Cloud items' wheels (the sign-in import, opening from the Library), in one change however many
 * there are: a linked wheel takes the cloud content when it is clean and older; any other item
 * becomes a new linked wheel (made active when `activate`). One result per item: the wheel added
 * or replaced, or undefined when the item left its wheel as it was.
 */
export function importCloudWheels(
  list: WheelList,
  items: readonly CloudWheelImport[],
  fallbackTitle: string,
  activate: boolean,
  now = nowIso(),
): { readonly list: WheelList | undefined; readonly results: (Wheel | undefined)[] } {
  const wheels = [...list.wheels];
  const byCloudId = new Map<string, number>();
  wheels.forEach((w, i) => {
    if (w.cloudId) byCloudId.set(w.cloudId, i);
  });
  // An untouched starter is pruned once something is linked: it holds no title.
  const titles = new TitleIndex(wheels.filter((w) => !isUntouchedStarter(w)).map((w) => w.title));
  const results: (Wheel | undefined)[] = [];
  let activeWheelId = list.activeWheelId;
  for (const { config, cloudId, cloudUpdatedAt } of items) {
    const index = byCloudId.get(cloudId);
    const linked = index === undefined ? undefined : wheels[index];
    if (index !== undefined && linked) {
      const clean = linked.cloudSyncedAt !== undefined && linked.updatedAt <= linked.cloudSyncedAt;
      const newer = cloudUpdatedAt > (linked.cloudUpdatedAt ?? "");
      if (!clean || !newer) {
        results.push(undefined);
        continue;
      }
      const remote = normalizeWheel(config);
      titles.remove(linked.title);
      const next: Wheel = {
        ...withoutCloudLink(remote),
        id: linked.id,
        title: takeWheelTitle(titles, remote.title),
        history:
          remote.history.length > 0
            ? remote.history.map((h) => ({ ...h, wheelId: linked.id }))
            : linked.history,
        createdAt: linked.createdAt,
        updatedAt: now,
        cloudId,
        cloudSyncedAt: now,
        cloudUpdatedAt,
      };
      wheels[index] = next;
      results.push(next);
      continue;
    }
    const wheel = normalizeWheel(config);
    const wanted = wheel.title.trim() === "" ? fallbackTitle : wheel.title;
    const added: Wheel = {
      ...withNewIds(wheel, wheel.history.length > 0, takeWheelTitle(titles, wanted)),
      createdAt: now,
      updatedAt: now,
      cloudId,
      cloudSyncedAt: now,
      cloudUpdatedAt,
    };
    byCloudId.set(cloudId, wheels.length);
    wheels.push(added);
    if (activate) activeWheelId = added.id;
    results.push(added);
  }
  const changed = results.some((r) => r !== undefined);
  return { list: changed ? { wheels, activeWheelId } : undefined, results };
}

/**
 * The cloud copy changed on another device: this wheel's content goes to a new unlinked wheel
 * titled "(conflicted copy)", and the wheel takes the cloud's content, keeping its id, history
 * and creation time. Undefined when there is no such wheel or the cloud content is not a wheel.
 */
export function resolveWheelConflict(
  wheels: readonly Wheel[],
  id: string,
  cloudConfig: unknown,
  cloudUpdatedAt: string,
  now = nowIso(),
): Wheel[] | undefined {
  const local = wheels.find((w) => w.id === id);
  if (!local || !isWheelShaped(cloudConfig)) return undefined;
  const remote = normalizeWheel(cloudConfig);
  const others = titlesExcept(wheels, id);
  const taken: Wheel = {
    ...withoutCloudLink(remote),
    id,
    title: uniqueWheelTitle(others, remote.title),
    history: local.history,
    createdAt: local.createdAt,
    updatedAt: now,
    ...(local.cloudId !== undefined ? { cloudId: local.cloudId } : {}),
    cloudSyncedAt: now,
    cloudUpdatedAt,
  };
  const copyTitle = uniqueWheelTitle([...others, taken.title], `${local.title} (conflicted copy)`);
  const copy = { ...withNewIds(local, false, copyTitle), createdAt: now, updatedAt: now };
  return [...wheels.map((w) => (w.id === id ? taken : w)), copy];
}

/** Once something is linked, removes wheels never touched: no link, entries, history or edit. */
export function pruneStarterWheels(list: WheelList): WheelList | undefined {
  if (!list.wheels.some((w) => w.cloudId)) return undefined;
  const kept = list.wheels.filter((w) => !isUntouchedStarter(w));
  if (kept.length === list.wheels.length) return undefined;
  return {
    wheels: kept,
    activeWheelId: kept.some((w) => w.id === list.activeWheelId)
      ? list.activeWheelId
      : (kept[0]?.id ?? ""),
  };
}
