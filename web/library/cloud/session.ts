import type { SupabaseClient } from "@supabase/supabase-js";
import { createStore } from "zustand/vanilla";
import { useStore } from "zustand";
import { clientBackend, type CloudBackend } from "./backend";

/** The signed-in user as sync needs it. */
export interface CloudUser {
  readonly id: string;
}

export interface CloudSessionState {
  /** The backend calls, or null when this build has no backend. */
  readonly backend: CloudBackend | null;
  readonly user: CloudUser | null;
}

/**
 * What sync needs from accounts, set from above: the library sits below accounts and never
 * imports it. The shell hands over the backend client and follows the session.
 */
export const cloudSession = createStore<CloudSessionState>()(() => ({
  backend: null,
  user: null,
}));

export function setCloudClient(client: SupabaseClient | null): void {
  cloudSession.setState({ backend: client ? clientBackend(client) : null });
}

/** Installs backend calls directly (tests and benchmarks). */
export function setCloudBackend(backend: CloudBackend | null): void {
  cloudSession.setState({ backend });
}

export function setCloudUser(user: CloudUser | null): void {
  const current = cloudSession.getState().user;
  if (current?.id === user?.id) return;
  cloudSession.setState({ user: user ? { id: user.id } : null });
}

export function useCloudSession<T>(selector: (state: CloudSessionState) => T): T {
  return useStore(cloudSession, selector);
}

export function signedInUser(): CloudUser | null {
  const { backend, user } = cloudSession.getState();
  return backend && user ? user : null;
}
