import type { SupabaseClient } from "@supabase/supabase-js";
import { drawShareId } from "./shortId";
import type { SharePayload, ShareType } from "./payload";

export const NOT_CONFIGURED = "Online sharing is not configured.";
export const NOT_UNIQUE = "Could not create a unique share link.";
const UNIQUE_VIOLATION = "23505";
const ID_ATTEMPTS = 4;

export class ShareLinkError extends Error {
  readonly code: string | undefined;
  constructor(message: string, code?: string) {
    super(message);
    this.name = "ShareLinkError";
    this.code = code;
  }
}

/** The backend's record of a short link, as the owner sees it. */
export interface ShareLinkRow {
  readonly id: string;
  readonly item_id: string | null;
  readonly owner_id: string;
  readonly type: "wheel" | "slot";
  readonly title: string;
  readonly snapshot: unknown;
  readonly include_results: boolean;
  readonly include_design: boolean;
  readonly allow_remix: boolean;
  readonly is_public: boolean;
  readonly expires_at: string | null;
  readonly created_at: string;
}

/** What anyone opening a link gets back; the snapshot only when it may be shown. */
export interface OpenedShareLink {
  readonly id: string;
  readonly type: "wheel" | "slot";
  readonly title: string;
  readonly snapshot: unknown;
  readonly is_public: boolean;
  readonly expires_at: string | null;
  readonly password_required: boolean;
  readonly password_wrong: boolean;
  readonly owner_id: string;
}

export type LinkStatus = "live" | "paused" | "expired";

export const backendType = (type: ShareType): "wheel" | "slot" =>
  type === "slots" ? "slot" : "wheel";
export const payloadType = (type: string): ShareType => (type === "slot" ? "slots" : "wheel");

export function shareTitle(title: string): string {
  return title.trim() || "Shared Turnaki item";
}

const validTime = (text: unknown): number | undefined => {
  if (typeof text !== "string" || text === "") return undefined;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? undefined : ms;
};

/** Expired by the record's time, or by the snapshot's when the record has none. */
export function linkStatus(
  link: Pick<OpenedShareLink, "is_public" | "expires_at" | "snapshot">,
  now = Date.now(),
): LinkStatus {
  const snapshotExpiry =
    typeof link.snapshot === "object" && link.snapshot !== null
      ? (link.snapshot as { expiresAt?: unknown }).expiresAt
      : undefined;
  const expiry = validTime(link.expires_at) ?? validTime(snapshotExpiry);
  if (expiry !== undefined && expiry <= now) return "expired";
  return link.is_public ? "live" : "paused";
}

function need(client: SupabaseClient | null): SupabaseClient {
  if (!client) throw new ShareLinkError(NOT_CONFIGURED);
  return client;
}

function fail(error: { message?: string; code?: string }): never {
  throw new ShareLinkError(error.message || "Share link request failed", error.code);
}

export interface NewShareLink {
  readonly ownerId: string;
  readonly itemId: string | null;
  readonly title: string;
  readonly payload: SharePayload;
  readonly password?: string;
  readonly allowRemix?: boolean;
}

/**
 * Inserts a link under a fresh id, drawing again on a duplicate up to four times; a password
 * that cannot be set takes the new link with it, so no unprotected link is left behind.
 */
export async function createShareLink(
  client: SupabaseClient | null,
  link: NewShareLink,
  drawId: () => string = drawShareId,
): Promise<ShareLinkRow> {
  const sb = need(client);
  let row: ShareLinkRow | undefined;
  for (let attempt = 0; attempt < ID_ATTEMPTS && !row; attempt++) {
    const { data, error } = await sb
      .from("share_links")
      .insert({
        id: drawId(),
        item_id: link.itemId,
        owner_id: link.ownerId,
        type: backendType(link.payload.type),
        title: shareTitle(link.title),
        snapshot: link.payload,
        include_results: link.payload.includeHistory,
        include_design: link.payload.includeDesign,
        allow_remix: link.allowRemix !== false,
        is_public: true,
        expires_at: link.payload.expiresAt,
      })
      .select()
      .single();
    if (error && error.code !== UNIQUE_VIOLATION) fail(error);
    if (!error) row = data as ShareLinkRow;
  }
  if (!row) throw new ShareLinkError(NOT_UNIQUE, UNIQUE_VIOLATION);
  const password = link.password?.trim() ?? "";
  if (password !== "") {
    try {
      await setShareLinkPassword(sb, row.id, password);
    } catch (error) {
      await deleteShareLink(sb, row.id).catch(() => undefined);
      throw error;
    }
  }
  return row;
}

export async function setShareLinkPassword(
  client: SupabaseClient | null,
  id: string,
  password: string | null,
): Promise<void> {
  const { error } = await need(client).rpc("set_share_link_password", {
    p_id: id,
    p_password: password,
  });
  if (error) fail(error);
}

/** The link as the backend lets this caller see it, or null when there is none. */
export async function getShareById(
  client: SupabaseClient | null,
  id: string,
  password: string | null = null,
): Promise<OpenedShareLink | null> {
  const { data, error } = await need(client).rpc("get_share_link", {
    p_id: id,
    p_password: password,
  });
  if (error) fail(error);
  if (typeof data !== "object" || data === null) return null;
  return data as OpenedShareLink;
}

export async function listShareLinks(
  client: SupabaseClient | null,
  ownerId: string,
): Promise<ShareLinkRow[]> {
  if (!client) return [];
  const { data, error } = await client
    .from("share_links")
    .select("*")
    .eq("owner_id", ownerId)
    .order("created_at", { ascending: false });
  if (error) fail(error);
  return (data ?? []) as ShareLinkRow[];
}

export async function updateShareLink(
  client: SupabaseClient | null,
  id: string,
  changes: { readonly is_public?: boolean },
): Promise<ShareLinkRow> {
  const { data, error } = await need(client)
    .from("share_links")
    .update(changes)
    .eq("id", id)
    .select()
    .single();
  if (error) fail(error);
  return data as ShareLinkRow;
}

export async function deleteShareLink(client: SupabaseClient | null, id: string): Promise<void> {
  const { error } = await need(client).from("share_links").delete().eq("id", id);
  if (error) fail(error);
}
