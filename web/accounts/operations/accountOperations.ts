import type { Session, SupabaseClient } from "@supabase/supabase-js";
import { isDesktopHost } from "../../base";
import { getBackendClient } from "../backend/client";
import {
  BACKEND_SETTINGS,
  authRedirectTo,
  mailRedirectTo,
  deleteAccountEndpoint,
  isSupabaseConfigured,
} from "../backend/settings";
import { AccountError } from "../errors";
import { runBeforeSignOut } from "../session/beforeSignOut";

/** Every account action first refuses while accounts are switched off. */
function refuseWhenOff(): void {
  if (!BACKEND_SETTINGS.cloudOn) throw new AccountError("auth.cloudOff");
}

async function requireClient(): Promise<SupabaseClient> {
  refuseWhenOff();
  const client = isSupabaseConfigured() ? await getBackendClient() : null;
  if (!client) throw new AccountError("auth.notConfigured");
  return client;
}

export interface SignUpResult {
  readonly userId: string | null;
  /** Present when the backend signed the user in at once (no confirmation needed). */
  readonly session: Session | null;
}

export async function signUpWithEmail(
  email: string,
  password: string,
  metadata: { username: string; display_name: string },
): Promise<SignUpResult> {
  const client = await requireClient();
  const { data, error } = await client.auth.signUp({
    email: email.trim(),
    password,
    options: { emailRedirectTo: mailRedirectTo(isDesktopHost), data: metadata },
  });
  if (error) throw error;
  return { userId: data.user?.id ?? null, session: data.session };
}

export async function signInWithEmail(email: string, password: string): Promise<Session> {
  const client = await requireClient();
  const { data, error } = await client.auth.signInWithPassword({ email: email.trim(), password });
  if (error) throw error;
  return data.session;
}

export async function sendMagicLink(email: string): Promise<void> {
  const client = await requireClient();
  const { error } = await client.auth.signInWithOtp({
    email: email.trim(),
    options: { emailRedirectTo: mailRedirectTo(isDesktopHost), shouldCreateUser: false },
  });
  if (error) throw error;
}

/**
 * The page leaves for the backend and Google only when the backend answers: otherwise it would
 * land on the engine's error page, which the desktop window (no Back button) cannot leave. A
 * failure is shown on the form like any other (no connection reads as offline).
 */
async function checkBackendReachable(probe: typeof fetch): Promise<void> {
  const response = await probe(`${BACKEND_SETTINGS.url}/auth/v1/health`, { cache: "no-store" });
  if (!response.ok) throw new AccountError("auth.errorGeneric");
}

/** Leaves for Google; the page returns to the callback address (inside the desktop window too). */
export async function signInWithGoogle(probe: typeof fetch = fetch): Promise<void> {
  const client = await requireClient();
  await checkBackendReachable(probe);
  const { error } = await client.auth.signInWithOAuth({
    provider: "google",
    options: { redirectTo: authRedirectTo() },
  });
  if (error) throw error;
}

export async function changeEmail(newEmail: string): Promise<void> {
  const client = await requireClient();
  const { error } = await client.auth.updateUser(
    { email: newEmail.trim() },
    { emailRedirectTo: mailRedirectTo(isDesktopHost) },
  );
  if (error) throw error;
}

export async function updatePassword(password: string): Promise<void> {
  const client = await requireClient();
  const { error } = await client.auth.updateUser({ password });
  if (error) throw error;
}

export async function resetPassword(email: string): Promise<void> {
  const client = await requireClient();
  const { error } = await client.auth.resetPasswordForEmail(email.trim(), {
    redirectTo: mailRedirectTo(isDesktopHost),
  });
  if (error) throw error;
}

/**
 * Signs this device out after the registered pre-sign-out work (the cloud queue's flush). A
 * failure keeps the user signed in and is raised. Without a backend there is nothing to do.
 */
export async function signOut(): Promise<void> {
  refuseWhenOff();
  if (!isSupabaseConfigured()) return;
  const client = await getBackendClient();
  if (!client) return;
  await runBeforeSignOut();
  const { error } = await client.auth.signOut();
  if (error) throw error;
}

/** Deletes the account through the web site's endpoint, then signs out on this device only. */
export async function deleteAccount(fetcher: typeof fetch = fetch): Promise<void> {
  const client = await requireClient();
  const { data } = await client.auth.getSession();
  const token = data.session?.access_token;
  if (!token) throw new AccountError("auth.deleteSignInAgain");
  let response: Response;
  try {
    response = await fetcher(deleteAccountEndpoint(), {
      method: "POST",
      headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    });
  } catch (error) {
    throw error instanceof Error ? error : new AccountError("auth.deleteFailed");
  }
  if (!response.ok) {
    let message: string | undefined;
    try {
      const body = (await response.json()) as { error?: unknown };
      if (typeof body.error === "string" && body.error.trim()) message = body.error;
    } catch {
      // Not JSON: the generic text below.
    }
    throw message
      ? new AccountError("auth.deleteFailed", message)
      : new AccountError("auth.deleteFailed");
  }
  try {
    await client.auth.signOut({ scope: "local" });
  } catch {
    // The account is gone either way.
  }
}
