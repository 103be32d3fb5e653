/** The kinds of cloud item the backend keeps. */
export const ONLINE_ITEM_TYPES = ["wheel", "slot", "sheet", "team"] as const;
export type OnlineItemType = (typeof ONLINE_ITEM_TYPES)[number];

export function isOnlineItemType(value: unknown): value is OnlineItemType {
  return typeof value === "string" && (ONLINE_ITEM_TYPES as readonly string[]).includes(value);
}

/** A row of `saved_items`. */
export interface CloudItem {
  readonly id: string;
  readonly owner_id: string;
  readonly type: OnlineItemType;
  readonly title: string;
  readonly description: string | null;
  readonly config: unknown;
  readonly thumbnail: string | null;
  readonly is_archived: boolean;
  readonly created_at: string;
  readonly updated_at: string;
}

/** A row of `item_versions`. */
export interface CloudVersion {
  readonly id: string;
  readonly item_id: string;
  readonly owner_id: string;
  readonly title: string;
  readonly config: unknown;
  readonly created_at: string;
}

/** The cloud fields every syncable document carries. */
export interface CloudLinkFields {
  readonly cloudId?: string;
  readonly cloudSyncedAt?: string;
  readonly cloudUpdatedAt?: string;
  readonly localOnly?: boolean;
}

export interface CloudLink {
  readonly cloudId: string;
  readonly cloudSyncedAt: string;
  readonly cloudUpdatedAt: string;
}

export type OnlineItemTypeCounts = Record<OnlineItemType, number>;

export function emptyOnlineItemTypeCounts(): OnlineItemTypeCounts {
  return { wheel: 0, slot: 0, sheet: 0, team: 0 };
}

/** Reads a row from the backend leniently; null when it is not a cloud item. */
export function readCloudItem(value: unknown): CloudItem | null {
  if (typeof value !== "object" || value === null) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.id !== "string" || !isOnlineItemType(v.type)) return null;
  const text = (x: unknown) => (typeof x === "string" ? x : "");
  return {
    id: v.id,
    owner_id: text(v.owner_id),
    type: v.type,
    title: text(v.title),
    description: typeof v.description === "string" ? v.description : null,
    config: v.config,
    thumbnail: typeof v.thumbnail === "string" ? v.thumbnail : null,
    is_archived: v.is_archived === true,
    created_at: text(v.created_at),
    updated_at: text(v.updated_at),
  };
}

export function readCloudVersion(value: unknown): CloudVersion | null {
  if (typeof value !== "object" || value === null) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.id !== "string") return null;
  const text = (x: unknown) => (typeof x === "string" ? x : "");
  return {
    id: v.id,
    item_id: text(v.item_id),
    owner_id: text(v.owner_id),
    title: text(v.title),
    config: v.config,
    created_at: text(v.created_at),
  };
}
