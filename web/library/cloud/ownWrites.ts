// How a device tells its own writes from another device's when the cloud refuses an update
// because the item changed since the device last saw it. The refusal is not always another
// device: an archive and restore from the Library moves the item's version stamp without
// touching its content, and an update whose answer was lost (the page reloaded) has landed
// under a stamp this device never heard of. Keeping both sides then would only make an
// identical "(conflicted copy)".

/** What the cloud holds, next to what this device sent. */
export type ConflictReading =
  /** The cloud holds this very content: nothing to keep twice, the document is linked to it. */
  | "same"
  /** The cloud holds an earlier version of this device's own document: sent again over it. */
  | "ours-earlier"
  /** Another device's version: both are kept. */
  | "theirs";

export interface SentVersion {
  /** The configuration sent (the document as the cloud keeps it). */
  readonly config: unknown;
  /** The document's `updatedAt` when it was sent. */
  readonly updatedAt: string;
  /** The `updatedAt` this device last sent successfully, if any. */
  readonly cloudSyncedAt?: string;
}

type Obj = Record<string, unknown>;
const isObj = (v: unknown): v is Obj => typeof v === "object" && v !== null && !Array.isArray(v);

/** JSON values compared as JSON: the order of an object's keys does not count. */
export function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a)) {
    return Array.isArray(b) && a.length === b.length && a.every((item, i) => sameJson(item, b[i]));
  }
  if (!isObj(a) || !isObj(b)) return false;
  const keysA = Object.keys(a).filter((key) => a[key] !== undefined);
  const keysB = Object.keys(b).filter((key) => b[key] !== undefined);
  return (
    keysA.length === keysB.length && keysA.every((key) => key in b && sameJson(a[key], b[key]))
  );
}

const text = (value: unknown) => (typeof value === "string" ? value : undefined);

/**
 * Reads a conflict answer. A document's configuration carries its own `id` and `updatedAt`;
 * a wheel or sheet id is made on the device that owns it (another device that imports the item
 * gives its copy a new id), so the cloud holding this id under a stamp from this document's own
 * past can only be this device's write. Teams has no id: only the version last sent counts.
 */
export function readConflict(sent: SentVersion, remoteConfig: unknown): ConflictReading {
  if (sameJson(sent.config, remoteConfig)) return "same";
  if (!isObj(sent.config) || !isObj(remoteConfig)) return "theirs";
  const stamp = text(remoteConfig.updatedAt);
  const id = text(sent.config.id);
  if (stamp === undefined || id === undefined || text(remoteConfig.id) !== id) return "theirs";
  const sinceLastSend = sent.cloudSyncedAt === undefined || stamp >= sent.cloudSyncedAt;
  return sinceLastSend && stamp <= sent.updatedAt ? "ours-earlier" : "theirs";
}
