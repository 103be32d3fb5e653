import { create } from "zustand";
import type { AuthChangeEvent, Session } from "@supabase/supabase-js";
import { getBackendClient } from "../backend/client";
import { isSupabaseConfigured } from "../backend/settings";
import type { Profile } from "../profile/profiles";
import { profileOnArrival } from "./profileOnArrival";
import {
  nextAccountState,
  toSessionUser,
  type AccountState,
  type SessionUser,
} from "./sessionUser";

/**
 * `idle`: the backend client has not been asked for (no stored session, no account route), so
 * the user counts as signed out. `loading`: waiting for the first answer. `ready`: known.
 */
export type SessionStatus = "idle" | "loading" | "ready";

export interface SessionState {
  readonly status: SessionStatus;
  readonly user: SessionUser | null;
  readonly profile: Profile | null;
  /** A password-recovery link was opened: every route shows the set-password form. */
  readonly recovery: boolean;
  readonly account: AccountState;
  /** Replaces the profile after the user saved it. */
  setProfile(profile: Profile | null): void;
  /** Leaves recovery mode (new password saved, or the user went back to sign-in). */
  clearRecovery(): void;
}

export const useSession = create<SessionState>((set) => ({
  status: "idle",
  user: null,
  profile: null,
  recovery: false,
  account: { authenticated: false, verified: false, version: 0 },
  setProfile: (profile) => set({ profile }),
  clearRecovery: () => set({ recovery: false }),
}));

/** What the rest of the application needs to know about the session. */
export interface SessionSnapshot {
  readonly status: SessionStatus;
  readonly userId: string | null;
  readonly email: string | null;
  readonly user: SessionUser | null;
  readonly profile: Profile | null;
}

function snapshot(state: SessionState): SessionSnapshot {
  return {
    status: state.status,
    userId: state.user?.id ?? null,
    email: state.user?.email ?? null,
    user: state.user,
    profile: state.profile,
  };
}

export function getSessionSnapshot(): SessionSnapshot {
  return snapshot(useSession.getState());
}

/**
 * Calls `listener` now and whenever the signed-in user, their profile or the status changes.
 * Returns a function that stops listening.
 */
export function onSessionChange(listener: (session: SessionSnapshot) => void): () => void {
  let last = snapshot(useSession.getState());
  listener(last);
  return useSession.subscribe((state) => {
    const next = snapshot(state);
    if (
      next.status === last.status &&
      next.userId === last.userId &&
      next.email === last.email &&
      next.user === last.user &&
      next.profile === last.profile
    ) {
      return;
    }
    last = next;
    listener(next);
  });
}

let started: Promise<void> | undefined;
/** Bumped on every state change so a slow profile read cannot overwrite a newer user. */
let generation = 0;

async function applyUser(user: SessionUser | null, event: AuthChangeEvent | "read"): Promise<void> {
  generation += 1;
  const mine = generation;
  const previous = useSession.getState();
  const recovery =
    event === "PASSWORD_RECOVERY"
      ? true
      : event === "SIGNED_IN" || event === "INITIAL_SESSION" || event === "SIGNED_OUT"
        ? false
        : previous.recovery;
  const sameUser = previous.user?.id === user?.id;
  useSession.setState({
    user,
    recovery,
    account: nextAccountState(previous.account, previous.user?.id ?? null, user),
    profile: sameUser ? previous.profile : null,
    // The first answer ends loading only once the profile has been looked at.
    status: previous.status === "ready" || user === null ? "ready" : previous.status,
  });
  if (!user) return;
  let profile: Profile | null;
  try {
    profile = await profileOnArrival(user);
  } catch {
    // A failed read leaves the user without a profile; the page still works.
    profile = sameUser ? previous.profile : null;
  }
  // A newer answer about another user (or a sign-out) wins over this late profile.
  if (mine !== generation && useSession.getState().user?.id !== user.id) return;
  useSession.setState({ profile, status: "ready" });
}

function follow(session: Session | null, event: AuthChangeEvent) {
  // The client must not be called again from inside its own event; the profile read waits a tick.
  setTimeout(() => {
    void applyUser(session?.user ? toSessionUser(session.user) : null, event);
  }, 0);
}

/**
 * Loads the backend client and starts following the session: called when a route needs the
 * account or a stored session exists. Safe to call again.
 */
export function startSession(): Promise<void> {
  started ??= (async () => {
    if (!isSupabaseConfigured()) {
      useSession.setState({ status: "ready" });
      return;
    }
    useSession.setState((state) => (state.status === "idle" ? { status: "loading" } : {}));
    const client = await getBackendClient();
    if (!client) {
      useSession.setState({ status: "ready" });
      return;
    }
    client.auth.onAuthStateChange((event, session) => follow(session, event));
    try {
      const { data } = await client.auth.getSession();
      await applyUser(data.session?.user ? toSessionUser(data.session.user) : null, "read");
    } catch {
      await applyUser(null, "read");
    }
  })();
  return started;
}

/** Reads the user again from the backend (after an e-mail change or a profile edit elsewhere). */
export async function refreshSessionUser(): Promise<void> {
  const client = await getBackendClient();
  if (!client) return;
  const { data } = await client.auth.getUser();
  if (data.user) await applyUser(toSessionUser(data.user), "USER_UPDATED");
}
