import type { SupabaseClient } from "@supabase/supabase-js";
import { readCloudItem, readCloudVersion, type CloudItem, type CloudVersion } from "./types";

/** Columns a cloud item is inserted with. */
export interface NewCloudItem {
  readonly owner_id: string;
  readonly type: string;
  readonly title: string;
  readonly description: string | null;
  readonly config: unknown;
  readonly thumbnail: string | null;
}

/** A new item with the id its device chose for it (a UUID), so that sending it twice is safe. */
export interface ChosenIdItem extends NewCloudItem {
  readonly id: string;
}

export interface CloudItemChanges {
  readonly title?: string;
  readonly description?: string | null;
  readonly config?: unknown;
  readonly thumbnail?: string | null;
  readonly is_archived?: boolean;
}

export interface SyncParams {
  readonly p_id: string;
  readonly p_expected_updated_at: string | null;
  readonly p_title: string;
  readonly p_config: unknown;
  readonly p_snapshot: boolean;
}

/**
 * The backend calls the cloud library makes. The product speaks them through the pinned
 * client (`clientBackend`); unit tests use an in-memory double of the same calls.
 */
export interface CloudBackend {
  listItems(options: { includeArchived: boolean; limit: number }): Promise<unknown[]>;
  insertItem(row: NewCloudItem): Promise<CloudItem>;
  /**
   * Inserts items under ids this device chose, in one request; an id that exists already (an
   * earlier send whose answer was lost, or someone else's row) is left alone and not returned.
   */
  createItems(rows: readonly ChosenIdItem[]): Promise<CloudItem[]>;
  /** The signed-in user's item with that id, or null. */
  getItem(id: string): Promise<CloudItem | null>;
  updateItem(id: string, changes: CloudItemChanges): Promise<CloudItem>;
  deleteItem(id: string): Promise<void>;
  syncItem(params: SyncParams): Promise<unknown>;
  listVersions(itemId: string): Promise<CloudVersion[]>;
  insertVersions(rows: readonly NewCloudVersion[]): Promise<void>;
}

export interface NewCloudVersion {
  readonly item_id: string;
  readonly owner_id: string;
  readonly title: string;
  readonly config: unknown;
}

/** A backend error: the message the server gave and its code when it had one. */
export class CloudBackendError extends Error {
  readonly code: string | undefined;
  constructor(message: string, code?: string) {
    super(message);
    this.name = "CloudBackendError";
    this.code = code;
  }
}

function fail(error: { message?: string; code?: string } | null): never {
  throw new CloudBackendError(error?.message || "Cloud request failed", error?.code);
}

function item(data: unknown): CloudItem {
  const row = readCloudItem(data);
  if (!row) throw new CloudBackendError("The backend answered without the item");
  return row;
}

/** The cloud calls over the pinned backend client. */
export function clientBackend(client: SupabaseClient): CloudBackend {
  const items = () => client.from("saved_items");
  return {
    async listItems({ includeArchived, limit }) {
      let query = items().select("*");
      if (!includeArchived) query = query.eq("is_archived", false);
      const { data, error } = await query.order("updated_at", { ascending: false }).limit(limit);
      if (error) fail(error);
      return (data ?? []) as unknown[];
    },
    async insertItem(row) {
      const { data, error } = await items().insert(row).select().single();
      if (error) fail(error);
      return item(data);
    },
    async createItems(rows) {
      const { data, error } = await items()
        .upsert(rows as ChosenIdItem[], { onConflict: "id", ignoreDuplicates: true })
        .select();
      if (error) fail(error);
      return ((data ?? []) as unknown[]).map(item);
    },
    async getItem(id) {
      const { data, error } = await items().select("*").eq("id", id).maybeSingle();
      if (error) fail(error);
      return data === null ? null : item(data);
    },
    async updateItem(id, changes) {
      const { data, error } = await items().update(changes).eq("id", id).select().single();
      if (error) fail(error);
      return item(data);
    },
    async deleteItem(id) {
      const { error } = await items().delete().eq("id", id);
      if (error) fail(error);
    },
    async syncItem(params) {
      const { data, error } = await client.rpc("sync_saved_item", params);
      if (error) fail(error);
      return data as unknown;
    },
    async listVersions(itemId) {
      const { data, error } = await client
        .from("item_versions")
        .select("*")
        .eq("item_id", itemId)
        .order("created_at", { ascending: false });
      if (error) fail(error);
      return ((data ?? []) as unknown[])
        .map(readCloudVersion)
        .filter((v): v is CloudVersion => v !== null);
    },
    async insertVersions(rows) {
      const { error } = await client.from("item_versions").insert(rows as NewCloudVersion[]);
      if (error) fail(error);
    },
  };
}
