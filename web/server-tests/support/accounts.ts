// Signed-in clients for the table tests (the server runs with --autoconfirm).
import type { SupabaseClient } from "@supabase/supabase-js";
import { client, uniqueEmail } from "./server";

export interface Account {
  readonly sb: SupabaseClient;
  readonly id: string;
  readonly email: string;
  readonly token: string;
}

export async function signedUp(
  server: { url: string; anonKey: string },
  tag = "user",
): Promise<Account> {
  const sb = client(server);
  const email = uniqueEmail(tag);
  const { data, error } = await sb.auth.signUp({ email, password: "secret-pass" });
  if (error || !data.session || !data.user) throw new Error(`sign-up failed: ${error?.message}`);
  return { sb, id: data.user.id, email, token: data.session.access_token };
}

export const wheelConfig = (title: string) => ({
  id: `w-${title}`,
  title,
  entries: [{ text: "Amy" }, { text: "Ben" }],
  settings: {},
});
