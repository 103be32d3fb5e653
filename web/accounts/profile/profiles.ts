import type { SupabaseClient } from "@supabase/supabase-js";
import { getBackendClient } from "../backend/client";
import { AccountError } from "../errors";
import { normalizeUsername, validateUsername } from "./username";

/** A row of `profiles`, one per user, keyed by the user id. */
export interface Profile {
  readonly id: string;
  readonly username: string | null;
  readonly display_name: string | null;
  readonly avatar_url: string | null;
  readonly bio: string | null;
  readonly showcase_template_ids: readonly string[];
  readonly updated_at: string | null;
}

export interface ProfileFields {
  readonly username?: string | null;
  readonly display_name?: string | null;
  readonly avatar_url?: string | null;
  readonly bio?: string | null;
}

const COLUMNS = "id,username,display_name,avatar_url,bio,showcase_template_ids,updated_at";

const textOrNull = (value: unknown): string | null =>
  typeof value === "string" && value !== "" ? value : null;

/** Reads a row leniently: wrong fields become null rather than failing the whole profile. */
export function readProfile(row: unknown): Profile | null {
  if (!row || typeof row !== "object") return null;
  const r = row as Record<string, unknown>;
  if (typeof r.id !== "string" || r.id === "") return null;
  return {
    id: r.id,
    username: textOrNull(r.username),
    display_name: textOrNull(r.display_name),
    avatar_url: textOrNull(r.avatar_url),
    bio: textOrNull(r.bio),
    showcase_template_ids: Array.isArray(r.showcase_template_ids)
      ? r.showcase_template_ids.filter((id): id is string => typeof id === "string")
      : [],
    updated_at: textOrNull(r.updated_at),
  };
}

async function requireClient(): Promise<SupabaseClient> {
  const client = await getBackendClient();
  if (!client) throw new AccountError("profile.notConfigured");
  return client;
}

export async function getProfile(userId: string): Promise<Profile | null> {
  const client = await getBackendClient();
  if (!client) return null;
  const { data, error } = await client
    .from("profiles")
    .select(COLUMNS)
    .eq("id", userId)
    .maybeSingle();
  if (error) throw error;
  return readProfile(data);
}

export async function getProfileByUsername(name: string): Promise<Profile | null> {
  const client = await getBackendClient();
  const username = normalizeUsername(name);
  if (!client || username === "") return null;
  const { data, error } = await client
    .from("profiles")
    .select(COLUMNS)
    .eq("username", username)
    .maybeSingle();
  if (error) throw error;
  return readProfile(data);
}

/** Free, or held by the user themselves. */
export async function checkUsernameAvailable(name: string, ownId?: string): Promise<boolean> {
  const holder = await getProfileByUsername(name);
  return holder === null || holder.id === ownId;
}

/** The row to upsert: user name normalised and checked, other texts trimmed, empty as null. */
export function profileRow(userId: string, fields: ProfileFields): Record<string, unknown> {
  const row: Record<string, unknown> = { id: userId };
  if (fields.username !== undefined) {
    const username = fields.username === null ? "" : normalizeUsername(fields.username);
    if (username !== "" && !validateUsername(username)) {
      throw new AccountError("auth.usernameRules");
    }
    row.username = username === "" ? null : username;
  }
  for (const key of ["display_name", "avatar_url", "bio"] as const) {
    const value = fields[key];
    if (value === undefined) continue;
    const trimmed = value === null ? "" : value.trim();
    row[key] = trimmed === "" ? null : trimmed;
  }
  row.updated_at = new Date().toISOString();
  return row;
}

/** Upsert on `id`; returns the stored row. */
export async function createOrUpdateProfile(
  userId: string,
  fields: ProfileFields,
): Promise<Profile> {
  const row = profileRow(userId, fields);
  const client = await requireClient();
  const { data, error } = await client
    .from("profiles")
    .upsert(row, { onConflict: "id" })
    .select(COLUMNS)
    .single();
  if (error) throw error;
  const profile = readProfile(data);
  if (!profile) throw new AccountError("auth.errorGeneric");
  return profile;
}
