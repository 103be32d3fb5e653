import { createStore, type StoreApi } from "zustand/vanilla";
import { CloudBackendError, type CloudBackend } from "./backend";
import {
  CREATE_BATCH,
  CloudIdTakenError,
  createCloudItems,
  listCloudItems,
  syncItemToCloud,
  type SyncAnswer,
  type SyncRequest,
} from "./cloudItems";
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
  type SyncDocument,
} from "./documents";
import { readConflict } from "./ownWrites";
import { memoryPendingCreates, type PendingCreates } from "./pendingCreates";
import type { CloudItem, CloudLink, OnlineItemType } from "./types";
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
  /** Where the ids of new cloud items are remembered before they are sent (default: memory). */
  readonly pendingCreates?: PendingCreates;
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

/** The pending-id key of the Teams conflicted copy (no document's sync key looks like it). */
const TEAMS_COPY_KEY = "teams:conflicted-copy";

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
  // Made at first use, so that creating the engine reads no preference or storage.
  let made: StoreApi<SyncEngineState> | undefined;
  const store = () =>
    (made ??= createStore<SyncEngineState>()(() => ({
      syncing: new Set<string>(),
      failed: new Set<string>(),
      online: deps.online(),
      autoSync: deps.autoSync(),
    })));
  const pendingIds = deps.pendingCreates ?? memoryPendingCreates();
  const running = new Map<string, Promise<void>>();
  const imported = new Set<string>();

  const mark = (set: "syncing" | "failed", key: string, on: boolean) => {
    const current = store().getState()[set];
    if (current.has(key) === on) return;
    const next = new Set(current);
    if (on) next.add(key);
    else next.delete(key);
    store().setState({ [set]: next });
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

  /**
   * A send whose new item, if it needs one, goes up under the id remembered for `key`, so a retry
   * after a lost answer finds the item made instead of making another.
   */
  function sendUnderPendingId(
    backend: CloudBackend,
    key: string,
    request: Omit<SyncRequest, "newId">,
  ): Promise<SyncAnswer> {
    return syncItemToCloud(backend, {
      ...request,
      newId: () => pendingIds.idsFor([key])[0]!,
    }).catch((error: unknown) => {
      if (!(error instanceof CloudIdTakenError)) throw error;
      // The remembered id is someone else's row (an id kept from another account): a new one.
      const fresh = pendingIds.renew(key);
      return syncItemToCloud(backend, { ...request, newId: () => fresh });
    });
  }

  /** This device's Teams configuration as its own item, made once however often it is sent. */
  async function saveTeamsCopy(backend: CloudBackend, request: Omit<SyncRequest, "newId">) {
    let answer = await sendUnderPendingId(backend, TEAMS_COPY_KEY, request);
    if (answer.conflict) {
      // The copy an unanswered send made was changed since (opened on another device): this
      // version gets an item of its own rather than overwriting that one.
      pendingIds.renew(TEAMS_COPY_KEY);
      answer = await sendUnderPendingId(backend, TEAMS_COPY_KEY, request);
    }
    // A fresh id cannot already hold a changed item; never adopt without this version saved.
    if (answer.conflict) throw new CloudBackendError("The conflicted copy could not be saved");
    pendingIds.clear([TEAMS_COPY_KEY]);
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
      const request = {
        ownerId: user.id,
        type: cloudType ?? cloudTypeOf(kind),
        title: kind === "teams" ? typeName : doc.title,
        config: doc.config(),
        cloudId: doc.cloudId,
        expectedUpdatedAt: doc.cloudUpdatedAt,
        snapshot: false,
      };
      let answer = await sendUnderPendingId(backend, key, request);
      if (answer.conflict) {
        // A refusal may be this device's own earlier write (an answer lost, an archive and
        // restore): only another device's version makes a conflicted copy.
        const sent = {
          config: request.config,
          updatedAt: sentAt,
          cloudSyncedAt: doc.cloudSyncedAt,
        };
        const reading = readConflict(sent, answer.item.config);
        if (reading === "same") answer = { item: answer.item, conflict: false };
        else if (reading === "ours-earlier") {
          answer = await sendUnderPendingId(backend, key, {
            ...request,
            cloudId: answer.item.id,
            expectedUpdatedAt: answer.item.updated_at,
          });
        }
      }
      // A copy whose insert went unanswered before the conflict cleared up stays an item of its
      // own; its id must not be reused for a later conflict's copy.
      pendingIds.clear(kind === "teams" && !answer.conflict ? [key, TEAMS_COPY_KEY] : [key]);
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
        // One Teams state per device: this device's version goes up as its own item first. The
        // snapshot gives a copy recovered after a lost answer the version its insert never wrote.
        await saveTeamsCopy(backend, {
          ownerId: user.id,
          type: "team",
          title: deps.text("teams.conflictedCopyTitle", { title: typeName }),
          config: doc.config(),
          snapshot: true,
        });
      }
      if (!adapter.resolveConflict(id, answer.item, sentAt)) throw new ConflictUnreadableError();
      // A first save that had landed unanswered: the document now holds the cloud's content and
      // belongs to that item.
      const resolved = kind === "teams" ? undefined : adapter.document(id);
      if (resolved && !resolved.cloudId) {
        adapter.setCloudLink(id, {
          cloudId: answer.item.id,
          cloudSyncedAt: resolved.updatedAt,
          cloudUpdatedAt: answer.item.updated_at,
        });
      }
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

  /**
   * First saves of many wheels or sheets: their ids are remembered, then the items go up a batch
   * per request and the documents are linked in one change of their store. An id that exists
   * already (a send whose answer was lost) is left to the one-document path, which recovers it.
   * Resolves false when anything failed.
   */
  async function createMany(kind: DocumentKind, docs: readonly SyncDocument[]): Promise<boolean> {
    const adapter = adapterOf(kind);
    const session = signedIn();
    if (!adapter || !session || docs.length === 0) return true;
    const keys = docs.map((d) => syncKey(kind, d.id));
    const work = (async () => {
      for (const key of keys) {
        mark("failed", key, false);
        mark("syncing", key, true);
      }
      const ids = pendingIds.idsFor(keys);
      const made = await createCloudItems(
        session.backend,
        docs.map((doc, i) => ({
          id: ids[i]!,
          ownerId: session.user.id,
          type: cloudTypeOf(kind),
          title: doc.title,
          config: doc.config(),
        })),
      );
      const links: { id: string; link: CloudLink }[] = [];
      const linked: string[] = [];
      const left: SyncDocument[] = [];
      docs.forEach((doc, i) => {
        const item = made.get(ids[i]!);
        if (!item) return void left.push(doc);
        // The send time, not now: edits made while the request ran keep the document dirty.
        const link = {
          cloudId: item.id,
          cloudSyncedAt: doc.updatedAt,
          cloudUpdatedAt: item.updated_at,
        };
        links.push({ id: doc.id, link });
        linked.push(keys[i]!);
      });
      adapter.setCloudLinks(links);
      pendingIds.clear(linked);
      return left;
    })();
    const guarded = withTimeout(work);
    const batch = guarded.then(
      () => undefined,
      () => undefined,
    );
    for (const key of keys) running.set(key, batch);
    let left: SyncDocument[];
    try {
      left = await guarded;
    } catch {
      for (const key of keys) mark("failed", key, true);
      return false;
    } finally {
      for (const key of keys) {
        mark("syncing", key, false);
        if (running.get(key) === batch) running.delete(key);
      }
    }
    const outcomes = await Promise.allSettled(
      left.map((doc) => syncDocument(kind, doc.id, { quiet: true })),
    );
    return outcomes.every((o) => o.status === "fulfilled");
  }

  /**
   * Sends documents quietly, all at once: wheels and sheets never saved go up in batches, the
   * others one request each, started a few at a time between which the page breathes.
   */
  async function sendMany(docs: readonly SyncDocument[]): Promise<boolean> {
    const syncing = store().getState().syncing;
    const fresh = new Map<DocumentKind, SyncDocument[]>();
    const work: Promise<boolean>[] = [];
    for (const doc of docs) {
      const key = syncKey(doc.kind, doc.id);
      if (syncing.has(key)) continue;
      if (!doc.cloudId && doc.kind !== "teams" && !running.has(key)) {
        const list = fresh.get(doc.kind);
        if (list) list.push(doc);
        else fresh.set(doc.kind, [doc]);
        continue;
      }
      work.push(
        syncDocument(doc.kind, doc.id, { quiet: true }).then(
          () => true,
          () => false,
        ),
      );
      if (work.length % 10 === 0) await yieldToPage();
    }
    for (const [kind, list] of fresh) {
      for (let start = 0; start < list.length; start += CREATE_BATCH) {
        work.push(createMany(kind, list.slice(start, start + CREATE_BATCH)));
      }
    }
    return (await Promise.all(work)).every(Boolean);
  }

  function pending(): SyncDocument[] {
    return allAdapters().flatMap((adapter) => adapter.documents().filter(needsSync));
  }

  async function flush() {
    // Nothing goes up while the account's items come down: an untouched starter document sent
    // now would be kept instead of giving way to what the account already holds.
    if (importing) await importing;
    const { online, autoSync } = store().getState();
    if (!signedIn() || !online || !autoSync) return;
    // Individual failures show as "Sync failed" on their documents.
    await sendMany(pending());
  }

  async function syncAll(): Promise<boolean> {
    if (!signedIn()) {
      deps.notify("sync.signIn", "info");
      return false;
    }
    const docs = allAdapters().flatMap((adapter) =>
      adapter.documents().filter((doc) => doc.hasContent && !isDeviceOnly(doc)),
    );
    const ok = await sendMany(docs);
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
    if (!session || !store().getState().online || imported.has(session.user.id)) return;
    imported.add(session.user.id);
    let items: CloudItem[];
    try {
      items = await listCloudItems(session.backend);
    } catch {
      imported.delete(session.user.id); // tried again at the next chance
      return;
    }
    const dismissed = new Set(deps.dismissed());
    // An item made by a first save whose answer was lost belongs to the document that sent it,
    // which links it at its next send: imported, it would be a second copy on this device.
    for (const [key, id] of pendingIds.entries()) {
      const split = key.indexOf(":");
      const kind = (split < 0 ? key : key.slice(0, split)) as DocumentKind;
      if (adapterOf(kind)?.document(split < 0 ? kind : key.slice(split + 1))) dismissed.add(id);
    }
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
    get state() {
      return store();
    },
    syncDocument,
    flush,
    syncAll,
    importAtSignIn,
    anyNeedsSync: () => pending().length > 0,
    newestPendingEdit: () => pending().reduce((m, d) => (d.updatedAt > m ? d.updatedAt : m), ""),
    setOnline: (online) => store().setState({ online }),
    setAutoSync: (autoSync) => store().setState({ autoSync }),
    resetImports: () => imported.clear(),
    adapters: allAdapters,
    async settled() {
      while (running.size > 0) {
        await Promise.all([...running.values()].map((p) => p.catch(() => undefined)));
      }
    },
  };
}
