import type { NoticeTone, SyncEngine } from "./syncEngine";
import { subscribeDocuments } from "./documents";

export const AUTO_SYNC_DELAY_MS = 6500;
export const AUTO_SYNC_INTERVAL_MS = 30_000;
export const FLUSH_MESSAGE = "turnaki:flush-cloud-sync";
export const BACKGROUND_SYNC_TAG = "turnaki-cloud-sync";

export interface AutoSyncEnvironment {
  readonly window: Pick<Window, "addEventListener" | "removeEventListener">;
  readonly document: Pick<Document, "addEventListener" | "removeEventListener">;
  readonly serviceWorker?: Pick<
    ServiceWorkerContainer,
    "addEventListener" | "removeEventListener" | "ready"
  >;
  readonly notify: (key: string, tone: NoticeTone) => void;
  /** Change notifications of the tools' documents (default: every registered adapter). */
  readonly subscribe?: (listener: () => void) => () => void;
}

interface SyncManagerLike {
  register(tag: string): Promise<void>;
}

/**
 * The auto-sync rhythm: a while after the newest edit, periodically while anything waits, and
 * whenever the page comes back, goes away or switches documents. Returns a stop function.
 */
export function startAutoSync(engine: SyncEngine, env: AutoSyncEnvironment): () => void {
  let debounce: ReturnType<typeof setTimeout> | undefined;
  let newest = engine.newestPendingEdit();
  let wasOffline = !engine.state.getState().online;
  const flush = () => void engine.flush();

  const restartWait = () => {
    if (debounce !== undefined) clearTimeout(debounce);
    debounce = setTimeout(() => {
      debounce = undefined;
      flush();
    }, AUTO_SYNC_DELAY_MS);
  };

  const activeIds = () =>
    engine
      .adapters()
      .map((a) => `${a.kind}:${a.activeId() ?? ""}`)
      .join("|");
  let active = activeIds();
  const onDocuments = () => {
    const latest = engine.newestPendingEdit();
    if (latest !== "" && latest !== newest) restartWait();
    newest = latest;
    if (!engine.state.getState().online) askBackgroundSync();
    const nowActive = activeIds();
    if (nowActive !== active) {
      active = nowActive;
      // A switch to another wheel or sheet: send what waits at the next tick.
      if (engine.anyNeedsSync()) setTimeout(flush, 0);
    }
  };
  const unsubscribe = (env.subscribe ?? subscribeDocuments)(onDocuments);

  const interval = setInterval(() => {
    if (engine.anyNeedsSync()) flush();
  }, AUTO_SYNC_INTERVAL_MS);

  let backgroundSyncAsked = false;
  const askBackgroundSync = () => {
    if (backgroundSyncAsked || !env.serviceWorker || !engine.anyNeedsSync()) return;
    backgroundSyncAsked = true;
    // The web site's service worker asks us to flush when the connection returns.
    void env.serviceWorker.ready
      .then((registration) => {
        const sync = (registration as unknown as { sync?: SyncManagerLike }).sync;
        return sync?.register(BACKGROUND_SYNC_TAG);
      })
      .catch(() => undefined);
  };
  const onOnline = () => {
    engine.setOnline(true);
    if (wasOffline && engine.anyNeedsSync() && engine.state.getState().autoSync) {
      env.notify("sync.backOnline", "info");
    }
    wasOffline = false;
    backgroundSyncAsked = false;
    flush();
  };
  const onOffline = () => {
    engine.setOnline(false);
    wasOffline = true;
    askBackgroundSync();
  };
  const onWorkerMessage = (event: Event) => {
    const data = (event as MessageEvent).data as { type?: unknown } | null;
    if (data && data.type === FLUSH_MESSAGE) flush();
  };

  env.window.addEventListener("online", onOnline);
  env.window.addEventListener("offline", onOffline);
  env.window.addEventListener("focus", flush);
  env.window.addEventListener("pagehide", flush);
  env.window.addEventListener("beforeunload", flush);
  env.document.addEventListener("visibilitychange", flush);
  env.serviceWorker?.addEventListener("message", onWorkerMessage);

  return () => {
    unsubscribe();
    if (debounce !== undefined) clearTimeout(debounce);
    clearInterval(interval);
    env.window.removeEventListener("online", onOnline);
    env.window.removeEventListener("offline", onOffline);
    env.window.removeEventListener("focus", flush);
    env.window.removeEventListener("pagehide", flush);
    env.window.removeEventListener("beforeunload", flush);
    env.document.removeEventListener("visibilitychange", flush);
    env.serviceWorker?.removeEventListener("message", onWorkerMessage);
  };
}
