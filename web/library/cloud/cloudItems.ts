import { CloudBackendError, type CloudBackend, type CloudItemChanges } from "./backend";
import { acceptsConfiguration } from "./configChecks";
import { readCloudItem, type CloudItem, type CloudVersion, type OnlineItemType } from "./types";

export const CLOUD_LIST_LIMIT = 200;
const UNTITLED_ITEM = "Untitled Turnaki item";
const UNTITLED_VERSION = "Untitled version";

/** Raised by writes when this build has no backend. */
export class CloudNotConfiguredError extends Error {
  constructor() {
    super("Cloud saves are not configured.");
    this.name = "CloudNotConfiguredError";
  }
}

function needBackend(backend: CloudBackend | null): CloudBackend {
  if (!backend) throw new CloudNotConfiguredError();
  return backend;
}

const cleanTitle = (title: string, fallback: string) => title.trim() || fallback;
const cleanDescription = (text: string | null | undefined) => {
  const trimmed = text?.trim();
  return trimmed ? trimmed : null;
};

/** The user's items, newest first, at most 200, leaving out any whose configuration fails. */
export async function listCloudItems(
  backend: CloudBackend | null,
  includeArchived = false,
): Promise<CloudItem[]> {
  if (!backend) return [];
  const rows = await backend.listItems({ includeArchived, limit: CLOUD_LIST_LIMIT });
  const items: CloudItem[] = [];
  for (const raw of rows) {
    const row = readCloudItem(raw);
    if (!row || (!includeArchived && row.is_archived)) continue;
    if (acceptsConfiguration(row.type, row.config)) items.push(row);
  }
  return items;
}

async function snapshot(backend: CloudBackend, ...items: CloudItem[]): Promise<void> {
  if (items.length === 0) return;
  try {
    await backend.insertVersions(
      items.map((item) => ({
        item_id: item.id,
        owner_id: item.owner_id,
        title: cleanTitle(item.title, UNTITLED_VERSION),
        config: item.config,
      })),
    );
  } catch {
    // A version snapshot is a convenience; the item itself is saved.
  }
}

export interface NewItem {
  readonly ownerId: string;
  readonly type: OnlineItemType;
  readonly title: string;
  readonly description?: string | null;
  readonly config: unknown;
  readonly thumbnail?: string | null;
}

/** The stored row of a new item: cleaned title and description, no thumbnail unless given. */
function newItemRow(input: NewItem) {
  return {
    owner_id: input.ownerId,
    type: input.type,
    title: cleanTitle(input.title, UNTITLED_ITEM),
    description: cleanDescription(input.description),
    config: input.config,
    thumbnail: input.thumbnail ?? null,
  };
}

export async function saveCloudItem(
  backend: CloudBackend | null,
  input: NewItem,
): Promise<CloudItem> {
  const api = needBackend(backend);
  const item = await api.insertItem(newItemRow(input));
  await snapshot(api, item);
  return item;
}

/** Items saved in one request each this many. */
export const CREATE_BATCH = 50;

export interface NewItemWithId extends NewItem {
  /** The id this device chose and remembered for the item (a UUID). */
  readonly id: string;
}

/**
 * Inserts new items under the ids their device chose, with their version snapshots, a batch per
 * request. Returns the items made, by id; an id that exists already is left out (see
 * `syncItemToCloud` for how a document recovers it).
 */
export async function createCloudItems(
  backend: CloudBackend | null,
  inputs: readonly NewItemWithId[],
): Promise<Map<string, CloudItem>> {
  const api = needBackend(backend);
  const made = new Map<string, CloudItem>();
  for (let start = 0; start < inputs.length; start += CREATE_BATCH) {
    const rows = inputs
      .slice(start, start + CREATE_BATCH)
      .map((input) => ({ id: input.id, ...newItemRow(input) }));
    const items = await api.createItems(rows);
    await snapshot(api, ...items);
    const chosen = new Set(rows.map((row) => row.id));
    if (items.length === rows.length && items.every((item) => !chosen.has(item.id))) {
      // A backend that assigns its own ids answers every row, in the order sent.
      items.forEach((item, i) => made.set(rows[i]!.id, item));
    } else {
      for (const item of items) made.set(item.id, item);
    }
  }
  return made;
}

/** The id a device chose for a new item belongs to a row it cannot see: another id is needed. */
export class CloudIdTakenError extends Error {
  constructor() {
    super("That cloud id is taken");
    this.name = "CloudIdTakenError";
  }
}

export async function updateCloudItem(
  backend: CloudBackend | null,
  id: string,
  changes: CloudItemChanges,
  options: { snapshot?: boolean; previous?: CloudItem } = {},
): Promise<CloudItem> {
  const api = needBackend(backend);
  const clean: { -readonly [K in keyof CloudItemChanges]: CloudItemChanges[K] } = { ...changes };
  if (changes.title !== undefined) clean.title = cleanTitle(changes.title, UNTITLED_ITEM);
  if ("description" in changes) clean.description = cleanDescription(changes.description);
  const item = await api.updateItem(id, clean);
  const changed =
    ("config" in changes &&
      JSON.stringify(changes.config) !== JSON.stringify(options.previous?.config)) ||
    (clean.title !== undefined && clean.title !== options.previous?.title);
  if (options.snapshot !== false && changed) await snapshot(api, item);
  return item;
}

export interface SyncRequest {
  readonly ownerId: string;
  readonly type: OnlineItemType;
  readonly title: string;
  readonly config: unknown;
  readonly cloudId?: string;
  readonly expectedUpdatedAt?: string;
  readonly snapshot?: boolean;
  /**
   * The id a new item is made under, chosen and remembered by the caller before it is asked for;
   * without it a new item gets the backend's id (and a lost answer can leave a second copy).
   */
  readonly newId?: () => string;
}

export interface SyncAnswer {
  readonly item: CloudItem;
  readonly conflict: boolean;
}

/** The conditional update; undefined when the item cannot be updated (deleted, for instance). */
async function conditionalUpdate(
  api: CloudBackend,
  id: string,
  expectedUpdatedAt: string | null,
  request: SyncRequest,
): Promise<SyncAnswer | undefined> {
  const answer = await api.syncItem({
    p_id: id,
    p_expected_updated_at: expectedUpdatedAt,
    p_title: request.title,
    p_config: request.config,
    p_snapshot: request.snapshot === true,
  });
  if (typeof answer !== "object" || answer === null) return undefined;
  const { status, row } = answer as { status?: unknown; row?: unknown };
  const item = readCloudItem(row);
  if (item && status === "ok") return { item, conflict: false };
  if (item && status === "conflict") return { item, conflict: true };
  return undefined;
}

/**
 * A new item under the id the caller chose. When the id exists already, an earlier send of this
 * document landed without its answer: that item is the document's. Unchanged since it was made,
 * it takes the document's content by a conditional update; changed since (another device got to
 * it first), it is a conflict, so neither side is lost.
 */
async function createUnder(api: CloudBackend, id: string, request: SyncRequest) {
  const made = await createCloudItems(api, [{ ...request, id }]);
  const item = made.get(id);
  if (item) return { item, conflict: false };
  const existing = await api.getItem(id);
  if (!existing) throw new CloudIdTakenError();
  if (existing.updated_at !== existing.created_at) return { item: existing, conflict: true };
  const answer = await conditionalUpdate(api, id, existing.updated_at, request);
  if (!answer) throw new CloudBackendError("The cloud item changed while it was recovered");
  return answer;
}

/**
 * Sends a document: a conditional update of its linked item, or a new item when it has none or
 * the linked one can no longer be updated (deleted on another device, for instance).
 */
export async function syncItemToCloud(
  backend: CloudBackend | null,
  request: SyncRequest,
): Promise<SyncAnswer> {
  const api = needBackend(backend);
  if (request.cloudId) {
    const answer = await conditionalUpdate(
      api,
      request.cloudId,
      request.expectedUpdatedAt ?? null,
      request,
    );
    if (answer) return answer;
  }
  if (request.newId) return createUnder(api, request.newId(), request);
  const item = await saveCloudItem(api, {
    ownerId: request.ownerId,
    type: request.type,
    title: request.title,
    config: request.config,
  });
  return { item, conflict: false };
}

export async function deleteCloudItem(backend: CloudBackend | null, id: string): Promise<void> {
  await needBackend(backend).deleteItem(id);
}

export function archiveCloudItem(backend: CloudBackend | null, id: string): Promise<CloudItem> {
  return needBackend(backend).updateItem(id, { is_archived: true });
}

export function unarchiveCloudItem(backend: CloudBackend | null, id: string): Promise<CloudItem> {
  return needBackend(backend).updateItem(id, { is_archived: false });
}

export function duplicateCloudItem(
  backend: CloudBackend | null,
  item: CloudItem,
  ownerId: string,
): Promise<CloudItem> {
  return saveCloudItem(backend, {
    ownerId,
    type: item.type,
    title: `${item.title} copy`,
    description: item.description,
    config: item.config,
    thumbnail: item.thumbnail,
  });
}

export async function listCloudVersions(
  backend: CloudBackend | null,
  itemId: string,
): Promise<CloudVersion[]> {
  if (!backend) return [];
  const versions = await backend.listVersions(itemId);
  return [...versions].sort((a, b) => (a.created_at < b.created_at ? 1 : -1));
}

export { CloudBackendError };
