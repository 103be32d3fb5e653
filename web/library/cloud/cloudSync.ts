import { useStore } from "zustand";
import { t } from "../../base";
import { showToast } from "../../ui";
import { startAutoSync } from "./autoSync";
import { storedPendingCreates } from "./pendingCreates";
import { readAutoSync, readDismissed, writeAutoSync } from "./preferences";
import { cloudSession } from "./session";
import { createSyncEngine, type SyncEngineState } from "./syncEngine";

const notify = (key: string, tone: "info" | "success" | "error") =>
  void showToast(t(key), tone, tone === "error" ? 6000 : undefined);

/** The page's one sync engine; it reads the auto-sync preference when first asked for its state. */
export const cloudSync = createSyncEngine({
  session: () => cloudSession.getState(),
  notify,
  text: (key, params) => t(key, params),
  dismissed: () => readDismissed(),
  online: () => typeof navigator === "undefined" || navigator.onLine !== false,
  autoSync: () => readAutoSync(),
  pendingCreates: storedPendingCreates(),
});

export function useSyncState<T>(selector: (state: SyncEngineState) => T): T {
  return useStore(cloudSync.state, selector);
}

export function setAutoSyncPreference(on: boolean): void {
  writeAutoSync(on);
  cloudSync.setAutoSync(on);
  if (on) void cloudSync.flush();
}

/** Sends everything waiting and lets running requests end; sign-out waits for this. */
export async function flushCloudSync(): Promise<void> {
  await cloudSync.flush();
  await cloudSync.settled();
}

let started: (() => void) | undefined;

/**
 * Starts auto-sync for the page and follows the session: each account's cloud items are
 * imported once, then whatever waits is sent. Idempotent.
 */
export function startCloudSync(): () => void {
  if (started) return started;
  const stopAuto = startAutoSync(cloudSync, {
    window,
    document,
    serviceWorker: "serviceWorker" in navigator ? navigator.serviceWorker : undefined,
    notify,
  });
  const onSession = () => {
    if (!cloudSession.getState().user) return;
    void cloudSync.importAtSignIn().then(() => cloudSync.flush());
  };
  const unsubscribe = cloudSession.subscribe((s, prev) => {
    if (s.user?.id !== prev.user?.id || s.backend !== prev.backend) onSession();
  });
  onSession();
  started = () => {
    stopAuto();
    unsubscribe();
    started = undefined;
  };
  return started;
}
