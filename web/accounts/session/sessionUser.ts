import type { User } from "@supabase/supabase-js";

/** The signed-in user as the application keeps it. */
export interface SessionUser {
  readonly id: string;
  readonly email: string | null;
  readonly emailConfirmedAt: string | null;
  readonly providers: readonly string[];
  readonly isAnonymous: boolean;
  /** What sign-up asked for, kept by the backend until the profile exists. */
  readonly metadata: { readonly username?: string; readonly displayName?: string };
}

export function toSessionUser(user: User): SessionUser {
  const meta = (user.user_metadata ?? {}) as Record<string, unknown>;
  const text = (value: unknown) => (typeof value === "string" && value.trim() ? value : undefined);
  return {
    id: user.id,
    email: user.email ?? null,
    emailConfirmedAt: user.email_confirmed_at ?? null,
    providers: (user.identities ?? []).map((identity) => identity.provider),
    isAnonymous: user.is_anonymous === true,
    metadata: { username: text(meta.username), displayName: text(meta.display_name) },
  };
}

/** Not anonymous, and either a confirmed e-mail address or a Google identity. */
export function isVerified(user: SessionUser | null): boolean {
  if (!user || user.isAnonymous) return false;
  return user.emailConfirmedAt !== null || user.providers.includes("google");
}

/** Read by the assistant: bumps its version whenever the user, signed-in or verified changes. */
export interface AccountState {
  readonly authenticated: boolean;
  readonly verified: boolean;
  readonly version: number;
}

export function nextAccountState(
  previous: AccountState,
  previousUserId: string | null,
  user: SessionUser | null,
): AccountState {
  const authenticated = user !== null;
  const verified = isVerified(user);
  const changed =
    (user?.id ?? null) !== previousUserId ||
    authenticated !== previous.authenticated ||
    verified !== previous.verified;
  return changed ? { authenticated, verified, version: previous.version + 1 } : previous;
}
