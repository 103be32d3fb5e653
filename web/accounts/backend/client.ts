import type { SupabaseClient } from "@supabase/supabase-js";
import { BACKEND_SETTINGS, isSupabaseConfigured, type BackendSettings } from "./settings";
import { cloudSwitchFetch } from "./cloudSwitch";

let shared: Promise<SupabaseClient | null> | undefined;
let loaded: SupabaseClient | null = null;

/** Creates a client for these settings (the library is loaded on first use, not at start). */
export async function createBackendClient(
  settings: BackendSettings,
  storage?: Storage,
): Promise<SupabaseClient | null> {
  if (!isSupabaseConfigured(settings)) return null;
  const { createClient } = await import("@supabase/supabase-js");
  return createClient(settings.url, settings.anonKey, {
    global: { fetch: cloudSwitchFetch(settings.cloudOn) },
    auth: {
      // With the cloud switch off no session is kept or refreshed.
      persistSession: settings.cloudOn,
      autoRefreshToken: settings.cloudOn,
      detectSessionInUrl: settings.cloudOn,
      flowType: "implicit",
      ...(storage ? { storage } : {}),
    },
  });
}

/**
 * The one shared backend client of the page, or null when this build has no backend. Every
 * online feature (accounts, cloud sync, share links) uses this same client and its session.
 */
export function getBackendClient(): Promise<SupabaseClient | null> {
  shared ??= createBackendClient(BACKEND_SETTINGS).then((client) => (loaded = client));
  return shared;
}

/** The shared client if it has already loaded, without loading it. */
export function peekBackendClient(): SupabaseClient | null {
  return loaded;
}
