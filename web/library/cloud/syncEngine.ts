import { createStore, type StoreApi } from "zustand/vanilla";
import type { CloudBackend } from "./backend";
import { listCloudItems, saveCloudItem, syncItemToCloud } from "./cloudItems";
import {
  cloudTypeOf,
  documentAdapter,
  documentAdapters,
  isDeviceOnly,
  kindOfType,
  needsSync,
  syncKey,
  type DocumentAdapter,
  type DocumentKind,
} from "./documents";
import type { CloudItem, OnlineItemType } from "./types";
import type { CloudUser } from "./session";

export type NoticeTone = "info" | "success" | "error";

export interface SyncEngineState {
  readonly syncing: ReadonlySet<string>;
  readonly failed: ReadonlySet<string>;
  readonly online: boolean;
  readonly autoSync: boolean;
}

export interface SyncEngineDeps {
  readonly session: () => { backend: CloudBackend | null; user: CloudUser | null };
  readonly adapter?: (kind: DocumentKind) => DocumentAdapter | undefined;
  readonly adapters?: () => readonly DocumentAdapter[];
  /** Shows a message (already a text key) to the user. */
  readonly notify: (key: string, tone: NoticeTone) => void;
  /** Looks a text up in the user's language (titles sent for Teams). */
  readonly text: (key: string, params?: Record<string, string>) => string;
  readonly dismissed: () => readonly string[];
  readonly online: () => boolean;
  readonly autoSync: () => boolean;
  /** A request that takes longer stops counting as running (it may still land later). */
  readonly timeoutMs?: number;
  /** Lets the interface breathe between imports of many items. */
  readonly yieldToPage?: () => Promise<void>;
}

export interface SyncOptions {
  readonly quiet?: boolean;
  /** A wheel can be saved as a reel set ("slot"). */
  readonly cloudType?: OnlineItemType;
}

const CONFLICT_MESSAGE: Record<DocumentKind, string> = {
  wheel: "sync.wheelConflict",
  sheet: "sync.sheetConflict",
  teams: "sync.teamsConflict",
};

/** Cloud items imported in one change of a tool's store at sign-in. */
const IMPORT_BATCH = 50;

export class SyncTimeoutError extends Error {
  constructor() {
    super("The cloud did not answer in time");
    this.name = "SyncTimeoutError";
  }
}

export class ConflictUnreadableError extends Error {
  constructor() {
    super("The cloud copy cannot be read");
    this.name = "ConflictUnreadableError";
  }
}

export interface SyncEngine {
  readonly state: StoreApi<SyncEngineState>;
  /** Syncs one document through its key's queue; rejects with the failure. */
  syncDocument(kind: DocumentKind, id: string, options?: SyncOptions): Promise<void>;
  /** Auto-sync: every document that needs it, quietly, all at once. */
  flush(): Promise<void>;
  /** Every document that is not device-only; false when any failed. */
  syncAll(): Promise<boolean>;
  /** The sign-in import, once per account. */
  importAtSignIn(): Promise<void>;
  /** Whether any registered document waits to be sent. */
  anyNeedsSync(): boolean;
  /** The newest `updatedAt` among documents that need sync, or "". */
  newestPendingEdit(): string;
  setOnline(online: boolean): void;
  setAutoSync(on: boolean): void;
  /** Forgets which accounts were imported (sign-out). */
  resetImports(): void;
  /** The tools' adapters sync works with. */
  adapters(): readonly DocumentAdapter[];
  /** Resolves when no request is running. */
  settled(): Promise<void>;
}

export function createSyncEngine(deps: SyncEngineDeps): SyncEngine {
  const adapterOf = deps.adapter ?? documentAdapter;
  const allAdapters = deps.adapters ?? documentAdapters;
  const timeoutMs = deps.timeoutMs ?? 45_000;
  const yieldToPage = deps.yieldToPage ?? (() => new Promise<void>((r) => setTimeout(r, 0)));
  const state = createStore<SyncEngineState>()(() => ({
    syncing: new Set<string>(),
    failed: new Set<string>(),
    online: deps.online(),
    autoSync: deps.autoSync(),
  }));
  const running = new Map<string, Promise<void>>();
  const imported = new Set<string>();

  const mark = (set: "syncing" | "failed", key: string, on: boolean) => {
    const current = state.getState()[set];
    if (current.has(key) === on) return;
    const next = new Set(current);
    if (on) next.add(key);
    else next.delete(key);
    state.setState({ [set]: next });
  };

  const signedIn = () => {
    const { backend, user } = deps.session();
    return backend && user ? { backend, user } : null;
  };

  function withTimeout<T>(work: Promise<T>): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      const timer = setTimeout(() => reject(new SyncTimeoutError()), timeoutMs);
      work.then(
        (value) => {
          clearTimeout(timer);
          resolve(value);
        },
        (error: unknown) => {
          clearTimeout(timer);
          reject(error instanceof Error ? error : new Error(String(error)));
        },
      );
    });
  }

  async function send(
    kind: DocumentKind,
    id: string,
    quiet: boolean,
    cloudType: OnlineItemType | undefined,
  ): Promise<void> {
    const adapter = adapterOf(kind);
    const session = signedIn();
    // The latest version of the document, read when its turn comes.
    const doc = adapter?.document(id);
    if (!adapter || !doc || !session) return;
    const key = syncKey(kind, id);
    mark("failed", key, false);
    mark("syncing", key, true);
    const { backend, user } = session;
    const sentAt = doc.updatedAt;
    const typeName = deps.text("library.type.team");
    const work = (async () => {
      const answer = await syncItemToCloud(backend, {
        ownerId: user.id,
        type: cloudType ?? cloudTypeOf(kind),
        title: kind === "teams" ? typeName : doc.title,
        config: doc.config(),
        cloudId: doc.cloudId,
        expectedUpdatedAt: doc.cloudUpdatedAt,
        snapshot: false,
      });
      if (!answer.conflict) {
        // The send time, not now: edits made while the request ran keep the document dirty.
        adapter.setCloudLink(id, {
          cloudId: answer.item.id,
          cloudSyncedAt: sentAt,
          cloudUpdatedAt: answer.item.updated_at,
        });
        if (!quiet) {
          if (doc.cloudId) deps.notify("sync.cloudUpdated", "success");
          else
            deps.notify(
              kind === "sheet" ? "sync.sheetSavedToCloud" : "sync.savedToCloud",
              "success",
            );
        }
        return;
      }
      if (kind === "teams") {
        // One Teams state per device: this device's version goes up as its own item first.
        await saveCloudItem(backend, {
          ownerId: user.id,
          type: "team",
          title: deps.text("teams.conflictedCopyTitle", { title: typeName }),
          config: doc.config(),
        });
      }
      if (!adapter.resolveConflict(id, answer.item, sentAt)) throw new ConflictUnreadableError();
      deps.notify(CONFLICT_MESSAGE[kind], "info");
    })();
    try {
      await withTimeout(work);
    } catch (error) {
      mark("failed", key, true);
      if (!quiet) deps.notify("sync.failedToast", "error");
      throw error;
    } finally {
      mark("syncing", key, false);
    }
  }

  async function syncDocument(kind: DocumentKind, id: string, options: SyncOptions = {}) {
    const quiet = options.quiet === true;
    if (!signedIn()) {
      if (!quiet) deps.notify(kind === "sheet" ? "sync.signInSheet" : "sync.signIn", "info");
      return;
    }
    const key = syncKey(kind, id);
    if (running.has(key)) {
      if (quiet) return;
      // Wait for the running request, whatever its outcome, then send the newest state.
      while (running.has(key)) await running.get(key)!.catch(() => undefined);
    }
    const task = send(kind, id, quiet, options.cloudType);
    running.set(key, task);
    try {
      await task;
    } finally {
      if (running.get(key) === task) running.delete(key);
    }
  }

  function pending(): { kind: DocumentKind; id: string; updatedAt: string }[] {
    const out: { kind: DocumentKind; id: string; updatedAt: string }[] = [];
    for (const adapter of allAdapters()) {
      for (const doc of adapter.documents()) {
        if (needsSync(doc)) out.push({ kind: doc.kind, id: doc.id, updatedAt: doc.updatedAt });
      }
    }
    return out;
  }

  async function flush() {
    // Nothing goes up while the account's items come down: an untouched starter document sent
    // now would be kept instead of giving way to what the account already holds.
    if (importing) await importing;
    const { online, autoSync } = state.getState();
    if (!signedIn() || !online || !autoSync) return;
    const syncing = state.getState().syncing;
    const work: Promise<void>[] = [];
    for (const d of pending()) {
      if (syncing.has(syncKey(d.kind, d.id))) continue;
      work.push(syncDocument(d.kind, d.id, { quiet: true }).catch(() => undefined));
      // Requests for a large library are started a few at a time, between which the page breathes.
      if (work.length % 10 === 0) await yieldToPage();
    }
    await Promise.all(work);
  }

  async function syncAll(): Promise<boolean> {
    if (!signedIn()) {
      deps.notify("sync.signIn", "info");
      return false;
    }
    const work: Promise<boolean>[] = [];
    for (const adapter of allAdapters()) {
      for (const doc of adapter.documents()) {
        if (!doc.hasContent || isDeviceOnly(doc)) continue;
        work.push(
          syncDocument(doc.kind, doc.id, { quiet: true }).then(
            () => true,
            () => false,
          ),
        );
      }
    }
    const ok = (await Promise.all(work)).every(Boolean);
    deps.notify(ok ? "sync.librarySynced" : "sync.librarySyncFailed", ok ? "success" : "error");
    return ok;
  }

  let importing: Promise<void> | null = null;
  function importAtSignIn(): Promise<void> {
    if (importing) return importing.then(() => importAtSignIn());
    const work = runImport().finally(() => {
      if (importing === work) importing = null;
    });
    importing = work;
    return work;
  }

  async function runImport() {
    const session = signedIn();
    if (!session || !state.getState().online || imported.has(session.user.id)) return;
    imported.add(session.user.id);
    let items: CloudItem[];
    try {
      items = await listCloudItems(session.backend);
    } catch {
      imported.delete(session.user.id); // tried again at the next chance
      return;
    }
    const dismissed = new Set(deps.dismissed());
    const byKind = new Map<DocumentKind, CloudItem[]>();
    for (const item of items) {
      if (dismissed.has(item.id) || item.type === "team") continue;
      const kind = kindOfType(item.type);
      const list = byKind.get(kind);
      if (list) list.push(item);
      else byKind.set(kind, [item]);
    }
    // A batch is one change of the tool's store (and one redraw of whatever lists it); between
    // batches the page gets its turn.
    const touched = new Set<DocumentKind>();
    let first = true;
    for (const [kind, list] of byKind) {
      const adapter = adapterOf(kind);
      if (!adapter) continue;
      for (let start = 0; start < list.length; start += IMPORT_BATCH) {
        if (!first) await yieldToPage();
        first = false;
        if (adapter.importFromCloud(list.slice(start, start + IMPORT_BATCH)) > 0) touched.add(kind);
      }
    }
    for (const kind of touched) adapterOf(kind)?.pruneStarters();
  }

  return {
    state,
    syncDocument,
    flush,
    syncAll,
    importAtSignIn,
    anyNeedsSync: () => pending().length > 0,
    newestPendingEdit: () => pending().reduce((m, d) => (d.updatedAt > m ? d.updatedAt : m), ""),
    setOnline: (online) => state.setState({ online }),
    setAutoSync: (autoSync) => state.setState({ autoSync }),
    resetImports: () => imported.clear(),
    adapters: allAdapters,
    async settled() {
      while (running.size > 0) {
        await Promise.all([...running.values()].map((p) => p.catch(() => undefined)));
      }
    },
  };
}
