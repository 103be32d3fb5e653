import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { lastLink, openLink, uniqueEmail } from "../../server-tests/support/server";
import type { BackendSite } from "./backendSite";

// Node 20 has no WebSocket, and sync needs no realtime channel.
class NoWebSocket {
  constructor() {
    throw new Error("realtime is not used here");
  }
}

export interface CloudAccount {
  /** The signed-in client, for seeding and reading rows. */
  readonly sb: SupabaseClient;
  readonly userId: string;
  /** The local storage entry the site's client keeps its session under. */
  readonly sessionKey: string;
  readonly sessionValue: string;
}

/** Signs an account up, confirms it by the mailed link and signs it in. */
export async function confirmedAccount(site: BackendSite, tag = "sync"): Promise<CloudAccount> {
  const stored = new Map<string, string>();
  const sb = createClient(site.url, site.server.anonKey, {
    realtime: { transport: NoWebSocket as unknown as typeof WebSocket },
    auth: {
      persistSession: true,
      autoRefreshToken: false,
      detectSessionInUrl: false,
      storage: {
        getItem: (k) => stored.get(k) ?? null,
        setItem: (k, v) => void stored.set(k, v),
        removeItem: (k) => void stored.delete(k),
      },
    },
  });
  const email = uniqueEmail(tag);
  const signUp = await sb.auth.signUp({ email, password: "secret-pass" });
  if (signUp.error) throw signUp.error;
  await openLink(lastLink(site.server.dataDir, email));
  const signIn = await sb.auth.signInWithPassword({ email, password: "secret-pass" });
  if (signIn.error || !signIn.data.user) throw signIn.error ?? new Error("no user");
  const entry = [...stored.entries()].find(([k]) => k.endsWith("-auth-token"));
  if (!entry) throw new Error("no stored session");
  return { sb, userId: signIn.data.user.id, sessionKey: entry[0], sessionValue: entry[1] };
}
