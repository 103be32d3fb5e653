import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createCloudDouble, type CloudDouble } from "../testing/cloudDouble";
import { startAutoSync } from "./autoSync";
import type { DocumentAdapter, DocumentKind, SyncDocument } from "./documents";
import { syncBadge, waitingCount, type SyncContext } from "./syncStatus";
import { createSyncEngine, type SyncEngine, type SyncEngineDeps } from "./syncEngine";
import { memoryPendingCreates, type PendingCreates } from "./pendingCreates";
import type { CloudItem } from "./types";

interface Doc {
  id: string;
  title: string;
  body: string;
  createdAt: string;
  updatedAt: string;
  cloudId?: string;
  cloudSyncedAt?: string;
  cloudUpdatedAt?: string;
  localOnly?: boolean;
}

let tick = 0;
const later = () => new Date(Date.UTC(2026, 1, 1) + ++tick * 1000).toISOString();

/**
 * A tiny document store standing in for a tool, with the same conflict rule as wheels, or for
 * "teams" as the Teams state: its version is already saved, and the cloud's is adopted only when
 * the state is still the one that was sent.
 */
function memoryTool(kind: DocumentKind) {
  let docs: Doc[] = [];
  const listeners = new Set<() => void>();
  const changed = () => listeners.forEach((l) => l());
  const view = (d: Doc): SyncDocument => ({
    kind,
    id: d.id,
    title: d.title,
    createdAt: d.createdAt,
    updatedAt: d.updatedAt,
    hasContent: d.body !== "",
    // Shaped like a wheel record (its own id and edit time), so the sign-in import accepts what
    // went up and a device can know its own writes.
    config: () => ({ id: d.id, title: d.title, body: d.body, entries: [], updatedAt: d.updatedAt }),
    ...(d.cloudId ? { cloudId: d.cloudId } : {}),
    ...(d.cloudSyncedAt ? { cloudSyncedAt: d.cloudSyncedAt } : {}),
    ...(d.cloudUpdatedAt ? { cloudUpdatedAt: d.cloudUpdatedAt } : {}),
    ...(d.localOnly ? { localOnly: true } : {}),
  });
  const patch = (id: string, p: Partial<Doc>) => {
    docs = docs.map((d) => (d.id === id ? { ...d, ...p } : d));
    changed();
  };
  const adapter: DocumentAdapter = {
    kind,
    documents: () => docs.map(view),
    document: (id) => docs.map(view).find((d) => d.id === id),
    subscribe: (l) => (listeners.add(l), () => listeners.delete(l)),
    activeId: () => docs[0]?.id,
    setCloudLink: (id, link) => patch(id, { ...link, localOnly: false }),
    setCloudLinks: (links) =>
      links.forEach(({ id, link }) => patch(id, { ...link, localOnly: false })),
    unlinkCloud: (id) =>
      patch(id, { cloudId: undefined, cloudSyncedAt: undefined, localOnly: true }),
    resolveConflict(id, remote: CloudItem, sentUpdatedAt) {
      const local = docs.find((d) => d.id === id)!;
      const now = later();
      const cfg = remote.config as { body: string };
      if (kind === "teams") {
        if (local.updatedAt === sentUpdatedAt) {
          patch(id, {
            body: cfg.body,
            updatedAt: now,
            cloudId: remote.id,
            cloudSyncedAt: now,
            cloudUpdatedAt: remote.updated_at,
          });
        }
        return true;
      }
      docs = [
        ...docs.map((d) =>
          d.id === id
            ? {
                ...d,
                body: cfg.body,
                updatedAt: now,
                cloudSyncedAt: now,
                cloudUpdatedAt: remote.updated_at,
              }
            : d,
        ),
        {
          id: `${id}-copy`,
          title: `${local.title} (conflicted copy)`,
          body: local.body,
          createdAt: now,
          updatedAt: now,
        },
      ];
      changed();
      return true;
    },
    importFromCloud(items) {
      docs = [
        ...docs,
        ...items.map((item) => ({
          id: `from-${item.id}`,
          title: item.title,
          body: (item.config as { body: string }).body,
          createdAt: "x",
          updatedAt: "x",
          cloudId: item.id,
          cloudSyncedAt: "x",
          cloudUpdatedAt: item.updated_at,
        })),
      ];
      return items.length;
    },
    pruneStarters: vi.fn(),
    openCloud: () => true,
    open: () => undefined,
    remove: (id) => void (docs = docs.filter((d) => d.id !== id)),
    rename: () => false,
    duplicate: () => undefined,
    copyVersion: () => true,
    path: () => "/",
  };
  return {
    adapter,
    add(id: string, body = "Amy, Ben", extra: Partial<Doc> = {}) {
      const at = later();
      docs = [...docs, { id, title: id, body, createdAt: at, updatedAt: at, ...extra }];
      changed();
    },
    edit: (id: string, body: string) => patch(id, { body, updatedAt: later() }),
    get: (id: string) => docs.find((d) => d.id === id),
    all: () => docs,
  };
}

let cloud: CloudDouble;
let wheels: ReturnType<typeof memoryTool>;
let teams: ReturnType<typeof memoryTool>;
let notices: string[];
let user: { id: string } | null;
let engine: SyncEngine;
let dismissed: string[];

function deps(online = true, autoSync = true): SyncEngineDeps {
  return {
    session: () => ({ backend: cloud, user }),
    adapter: (k) => (k === "wheel" ? wheels.adapter : k === "teams" ? teams.adapter : undefined),
    adapters: () => [wheels.adapter, teams.adapter],
    notify: (key) => void notices.push(key),
    text: (key, p) => (p ? `${key}:${JSON.stringify(p)}` : key),
    dismissed: () => dismissed,
    online: () => online,
    autoSync: () => autoSync,
    yieldToPage: () => Promise.resolve(),
  };
}

function makeEngine(online = true, autoSync = true, pendingCreates?: PendingCreates) {
  return createSyncEngine({
    ...deps(online, autoSync),
    ...(pendingCreates ? { pendingCreates } : {}),
  });
}

beforeEach(() => {
  cloud = createCloudDouble("u1");
  wheels = memoryTool("wheel");
  teams = memoryTool("teams");
  notices = [];
  user = { id: "u1" };
  dismissed = [];
  engine = makeEngine();
});
afterEach(() => vi.useRealTimers());

describe("sync status", () => {
  const base: SyncContext = {
    signedIn: true,
    online: true,
    autoSync: true,
    syncing: new Set(),
    failed: new Set(),
  };
  const clean = { cloudId: "c", cloudSyncedAt: "2026-01-02", updatedAt: "2026-01-02" };
  const doc = (p: Partial<SyncDocument>): SyncDocument => ({
    kind: "wheel",
    id: "w",
    title: "w",
    createdAt: "2026-01-01",
    updatedAt: "2026-01-03",
    hasContent: true,
    config: () => ({}),
    ...p,
  });
  it.each([
    [
      "signed out wins over everything",
      doc({}),
      { signedIn: false, syncing: new Set(["wheel:w"]) },
      "signed-out",
      "sync.localOnly",
    ],
    [
      "syncing before failed",
      doc({}),
      { syncing: new Set(["wheel:w"]), failed: new Set(["wheel:w"]) },
      "syncing",
      "sync.saving",
    ],
    ["failed", doc({}), { failed: new Set(["wheel:w"]) }, "error", "sync.failed"],
    [
      "device-only before offline",
      doc({ localOnly: true }),
      { online: false },
      "device-only",
      "sync.localOnly",
    ],
    ["offline and dirty", doc({ cloudId: "c" }), { online: false }, "offline", "sync.offline"],
    ["offline and clean", doc(clean), { online: false }, "synced", "sync.synced"],
    ["online and clean", doc(clean), {}, "synced", "sync.saved"],
    ["auto-sync off", doc({}), { autoSync: false }, "auto-off", "sync.unsaved"],
    [
      "queued, linked",
      doc({ cloudId: "c", cloudSyncedAt: "2026-01-02" }),
      {},
      "queued",
      "sync.unsaved",
    ],
  ] as const)("%s", (_name, d, ctx, status, label) => {
    const badge = syncBadge(d, { ...base, ...ctx });
    expect([badge.status, badge.labelKey]).toEqual([status, label]);
  });
  it("tells a linked queued document from a new one and counts what waits", () => {
    expect(syncBadge(doc({ cloudId: "c" }), base).detailKey).toBe("sync.queuedDetail");
    expect(syncBadge(doc({}), base).detailKey).toBe("sync.willSaveDetail");
    const docs = [
      doc({}),
      doc({ ...clean, id: "b" }),
      doc({ id: "c", localOnly: true }),
      doc({ id: "d", hasContent: false }),
    ];
    expect(waitingCount(docs, base)).toBe(1);
  });
});

describe("sending one document", () => {
  it("creates the item, links the document at its send time and says so unless quiet", async () => {
    wheels.add("w1");
    await engine.syncDocument("wheel", "w1");
    const w = wheels.get("w1")!;
    const item = cloud.items.get(w.cloudId!)!;
    expect(item).toMatchObject({ type: "wheel", title: "w1", config: { body: "Amy, Ben" } });
    expect(w).toMatchObject({ cloudSyncedAt: w.updatedAt, cloudUpdatedAt: item.updated_at });
    expect(notices).toEqual(["sync.savedToCloud"]);
    wheels.edit("w1", "Amy");
    await engine.syncDocument("wheel", "w1", { quiet: true });
    expect(cloud.items.size).toBe(1);
    expect(cloud.items.get(w.cloudId!)!.config).toMatchObject({ title: "w1", body: "Amy" });
    expect(notices).toEqual(["sync.savedToCloud"]);
  });

  it("asks to sign in and sends nothing when signed out", async () => {
    user = null;
    wheels.add("w1");
    await engine.syncDocument("wheel", "w1");
    await engine.syncDocument("sheet", "s1");
    expect(cloud.calls).toEqual([]);
    expect(notices).toEqual(["sync.signIn", "sync.signInSheet"]);
  });

  it("keeps an edit made during the send dirty, and the queue sends the newest state next", async () => {
    wheels.add("w1", "first");
    cloud.hold();
    const running = engine.syncDocument("wheel", "w1");
    await Promise.resolve();
    expect(engine.state.getState().syncing.has("wheel:w1")).toBe(true);
    wheels.edit("w1", "second");
    const quiet = engine.syncDocument("wheel", "w1", { quiet: true });
    const queued = engine.syncDocument("wheel", "w1");
    cloud.release();
    await running;
    expect(wheels.get("w1")!.updatedAt > wheels.get("w1")!.cloudSyncedAt!).toBe(true);
    await quiet;
    await vi.waitFor(() => expect(cloud.calls.filter((c) => c === "syncItem")).toHaveLength(1));
    await queued;
    // One insert for the first send, then one conditional update with the newest body.
    expect(cloud.calls.filter((c) => c === "createItems" || c === "syncItem")).toEqual([
      "createItems",
      "syncItem",
    ]);
    expect([...cloud.items.values()][0]!.config).toMatchObject({ title: "w1", body: "second" });
    expect(engine.state.getState().syncing.size).toBe(0);
  });

  it("recreates an item deleted on another device", async () => {
    wheels.add("w1");
    await engine.syncDocument("wheel", "w1");
    const first = wheels.get("w1")!.cloudId!;
    cloud.items.delete(first);
    wheels.edit("w1", "changed");
    await engine.syncDocument("wheel", "w1");
    const second = wheels.get("w1")!.cloudId!;
    expect(second).not.toBe(first);
    expect(cloud.items.get(second)!.config).toMatchObject({ title: "w1", body: "changed" });
  });

  it("marks a failure, keeps the document dirty and clears the mark at the next attempt", async () => {
    wheels.add("w1");
    cloud.failNext();
    await expect(engine.syncDocument("wheel", "w1")).rejects.toThrow("Internal server error");
    expect(engine.state.getState().failed.has("wheel:w1")).toBe(true);
    expect(wheels.get("w1")!.cloudId).toBeUndefined();
    expect(notices).toEqual(["sync.failedToast"]);
    await engine.flush();
    expect(engine.state.getState().failed.size).toBe(0);
    expect(wheels.get("w1")!.cloudId).toBeDefined();
  });

  it("gives up on a request that never answers instead of saving forever", async () => {
    vi.useFakeTimers();
    wheels.add("w1");
    cloud.hold();
    const sending = engine.syncDocument("wheel", "w1", { quiet: true });
    const outcome = expect(sending).rejects.toThrow("did not answer");
    await vi.advanceTimersByTimeAsync(45_000);
    await outcome;
    expect(engine.state.getState()).toMatchObject({
      syncing: new Set(),
      failed: new Set(["wheel:w1"]),
    });
  });
});

describe("the engine", () => {
  it("reads the auto-sync preference and the connection when first asked, not when made", () => {
    const autoSync = vi.fn(() => false);
    const online = vi.fn(() => true);
    const lazy = createSyncEngine({ ...deps(), autoSync, online });
    expect([autoSync.mock.calls.length, online.mock.calls.length]).toEqual([0, 0]);
    expect(lazy.state.getState()).toMatchObject({ autoSync: false, online: true });
    lazy.state.getState();
    expect([autoSync.mock.calls.length, online.mock.calls.length]).toEqual([1, 1]);
  });
});

describe("first saves", () => {
  // The device's memory of chosen ids outlives the page, as local storage does.
  let remembered: PendingCreates;
  const reload = () => (engine = makeEngine(true, true, remembered));
  beforeEach(() => {
    remembered = memoryPendingCreates();
    reload();
  });

  it.each([
    ["answer lost, sent again by auto-sync", "lost", "flush", 1, "edited after reload"],
    ["answer lost, sent again from the Library", "lost", "one", 1, "edited after reload"],
    ["request never arrived", "failed", "flush", 1, "edited after reload"],
    // The item changed elsewhere before this device learnt its id: both versions are kept.
    ["answer lost, then edited on another device", "lost-edited", "flush", 2, "other device"],
  ])("%s: one cloud copy", async (_name, fault, via, itemCount, finalBody) => {
    wheels.add("w1", "first");
    if (fault === "failed") cloud.failNext();
    else cloud.loseNextAnswer();
    await engine.syncDocument("wheel", "w1", { quiet: true }).catch(() => undefined);
    expect(wheels.get("w1")!.cloudId).toBeUndefined();
    const landed = [...cloud.items.keys()];
    reload();
    if (fault === "lost-edited") cloud.editElsewhere(landed[0]!, { body: "other device" });
    wheels.edit("w1", "edited after reload");
    // The page starts again signed in: the account's items come down first.
    await engine.importAtSignIn();
    if (via === "flush") await engine.flush();
    else await engine.syncDocument("wheel", "w1");
    await engine.flush(); // a conflicted copy goes up as its own item
    const w = wheels.get("w1")!;
    expect(w.cloudId).toBe(fault === "failed" ? [...cloud.items.keys()][0] : landed[0]);
    expect(cloud.items.size).toBe(itemCount);
    expect(cloud.items.get(w.cloudId!)!.config).toMatchObject({ body: finalBody });
    expect(w.body).toBe(finalBody);
    expect(engine.state.getState().failed.size).toBe(0);
    if (itemCount === 2) expect(wheels.get("w1-copy")!.body).toBe("edited after reload");
    // Nothing else on the device holds the item.
    expect(wheels.all().filter((d) => d.cloudId === w.cloudId)).toHaveLength(1);
  });

  it("chooses another id when the remembered one is someone else's", async () => {
    wheels.add("w1", "mine");
    const [taken] = remembered.idsFor(["wheel:w1"]);
    await cloud.createItems([
      {
        id: taken!,
        owner_id: "someone-else",
        type: "wheel",
        title: "theirs",
        description: null,
        config: {},
        thumbnail: null,
      },
    ]);
    await engine.flush();
    const w = wheels.get("w1")!;
    expect(w.cloudId).toBeDefined();
    expect(w.cloudId).not.toBe(taken);
    expect(cloud.items.get(w.cloudId!)).toMatchObject({ owner_id: "u1", config: { body: "mine" } });
    expect(cloud.items.get(taken!)!.title).toBe("theirs");
  });

  it.each([
    ["keeps the ids it is given", false],
    ["assigns its own ids", true],
  ])("sends many new documents fifty to a request, to a backend that %s", async (_n, assigns) => {
    if (assigns) cloud.assignIds();
    for (let i = 0; i < 120; i++) wheels.add(`w${i}`, `body ${i}`);
    await engine.flush();
    expect(cloud.calls.filter((c) => c === "createItems")).toHaveLength(3);
    expect(cloud.calls.filter((c) => c === "insertVersions")).toHaveLength(3);
    expect(cloud.items.size).toBe(120);
    for (const doc of wheels.all()) {
      expect(cloud.items.get(doc.cloudId!)!.config).toMatchObject({
        title: doc.id,
        body: doc.body,
      });
      expect(doc.cloudSyncedAt).toBe(doc.updatedAt);
    }
    expect(cloud.versions).toHaveLength(120);
    expect(engine.anyNeedsSync()).toBe(false);
  });
});

/** The Library's archive and restore: the item's stamp moves, its content does not. */
async function archiveAndRestore(id: string): Promise<void> {
  await cloud.updateItem(id, { is_archived: true });
  await cloud.updateItem(id, { is_archived: false });
}

/** An edit whose update reaches the cloud while its answer never comes back. */
async function loseAnUpdate(_id: string): Promise<void> {
  wheels.edit("w1", "lost answer");
  cloud.loseNextAnswer();
  await expect(engine.syncDocument("wheel", "w1", { quiet: true })).rejects.toThrow();
}

describe("conflicts", () => {
  it("keeps both versions of a document changed on another device", async () => {
    wheels.add("w1", "base");
    await engine.syncDocument("wheel", "w1");
    const id = wheels.get("w1")!.cloudId!;
    cloud.editElsewhere(id, { title: "w1", body: "theirs" });
    wheels.edit("w1", "mine");
    await engine.syncDocument("wheel", "w1", { quiet: true });
    expect(wheels.all().map((d) => [d.title, d.body])).toEqual([
      ["w1", "theirs"],
      ["w1 (conflicted copy)", "mine"],
    ]);
    expect(notices).toEqual(["sync.savedToCloud", "sync.wheelConflict"]);
    // The copy goes up as a new item at the next flush; the original is clean.
    await engine.flush();
    expect(
      [...cloud.items.values()].map((i) => (i.config as { body: string }).body).sort(),
    ).toEqual(["mine", "theirs"]);
    expect(engine.anyNeedsSync()).toBe(false);
  });

  // Refusals that are this device's own writes: nothing is kept twice, the newest version wins.
  it.each<[string, (id: string) => Promise<void> | void, string]>([
    ["archived and restored, nothing edited", archiveAndRestore, "base"],
    [
      "archived and restored, then edited",
      async (id) => {
        await archiveAndRestore(id);
        wheels.edit("w1", "edited");
      },
      "edited",
    ],
    ["an update landed but its answer was lost", loseAnUpdate, "lost answer"],
    [
      "an update's answer was lost, then edited again",
      async (id) => {
        await loseAnUpdate(id);
        wheels.edit("w1", "edited again");
      },
      "edited again",
    ],
  ])("makes no conflicted copy when %s", async (_name, between, body) => {
    wheels.add("w1", "base");
    await engine.syncDocument("wheel", "w1");
    const id = wheels.get("w1")!.cloudId!;
    await between(id);
    notices = [];
    await engine.syncAll();
    expect(wheels.all().map((d) => d.body)).toEqual([body]);
    expect([...cloud.items.values()].map((i) => (i.config as { body: string }).body)).toEqual([
      body,
    ]);
    expect(notices).toEqual(["sync.librarySynced"]);
    expect(engine.anyNeedsSync()).toBe(false);
  });

  type Between = (copyId: string) => void;
  const nothing: Between = () => undefined;
  const copyTitle = 'teams.conflictedCopyTitle:{"title":"library.type.team"}';
  it.each<[string, boolean, boolean, Between, string[]]>([
    ["its answer arrives", false, false, nothing, ["Dee"]],
    ["its answer is lost, then the sync runs again", true, false, nothing, ["Dee"]],
    ["its answer is lost, then the page reloads", true, true, nothing, ["Dee"]],
    // The retry carries the newest state into the same copy, so the adopt loses no edit.
    [
      "its answer is lost, then Teams is edited again",
      true,
      true,
      () => teams.edit("teams", "Eve"),
      ["Eve"],
    ],
    // Someone opened the copy elsewhere and changed it: this device's version gets a copy of its own.
    [
      "its answer is lost, then the copy changes on another device",
      true,
      true,
      (copyId) => void cloud.editElsewhere(copyId, { body: "Fay" }),
      ["Dee", "Fay"],
    ],
  ])(
    "saves this device's Teams state as one item before adopting the cloud's when %s",
    async (_name, lose, reload, between, copyBodies) => {
      const remembered = memoryPendingCreates();
      engine = makeEngine(true, true, remembered);
      teams.add("teams", "Amy\nBen");
      await engine.syncDocument("teams", "teams");
      const id = teams.get("teams")!.cloudId!;
      expect(cloud.items.get(id)!.title).toBe("library.type.team");
      cloud.editElsewhere(id, { body: "Cal" });
      teams.edit("teams", "Dee");
      const copies = () => [...cloud.items.values()].filter((i) => i.id !== id);
      if (lose) {
        // The conflict's answer comes back; the copy's insert lands and its answer is lost.
        cloud.loseNextAnswer();
        await expect(engine.syncDocument("teams", "teams", { quiet: true })).rejects.toThrow();
        expect(copies()).toHaveLength(1);
        expect(teams.get("teams")!.body).toBe("Dee");
        if (reload) engine = makeEngine(true, true, remembered);
        between(copies()[0]!.id);
      }
      await engine.flush();
      expect(copies().every((c) => c.type === "team" && c.title === copyTitle)).toBe(true);
      expect(
        copies()
          .map((c) => (c.config as { body: string }).body)
          .sort(),
      ).toEqual(copyBodies);
      expect(teams.get("teams")).toMatchObject({ body: "Cal", cloudId: id });
      expect(notices.at(-1)).toBe("sync.teamsConflict");
      expect(engine.anyNeedsSync()).toBe(false);
      expect(remembered.entries()).toEqual([]);
    },
  );

  it("never reuses an unanswered copy's id for a later conflict, which would overwrite it", async () => {
    teams.add("teams", "Amy");
    await engine.syncDocument("teams", "teams");
    const first = teams.get("teams")!.cloudId!;
    cloud.editElsewhere(first, { body: "Cal" });
    teams.edit("teams", "Dee");
    cloud.loseNextAnswer();
    await engine.syncDocument("teams", "teams", { quiet: true }).catch(() => undefined);
    // The conflict clears up without a copy: the item is gone, so the state goes up anew.
    cloud.items.delete(first);
    await engine.flush();
    const second = teams.get("teams")!.cloudId!;
    cloud.editElsewhere(second, { body: "Hal" });
    teams.edit("teams", "Gus");
    await engine.flush();
    const copies = [...cloud.items.values()].filter((i) => i.id !== second);
    expect(copies.map((c) => (c.config as { body: string }).body).sort()).toEqual(["Dee", "Gus"]);
    expect(teams.get("teams")!.body).toBe("Hal");
  });
});

describe("auto-sync and sync all", () => {
  it("never sends device-only documents, empty Teams or anything while offline or switched off", async () => {
    wheels.add("kept", "x", { localOnly: true });
    teams.add("teams", "");
    wheels.add("w1");
    for (const [online, auto] of [
      [false, true],
      [true, false],
    ] as const) {
      engine = makeEngine(online, auto);
      await engine.flush();
      expect(cloud.calls).toEqual([]);
    }
    engine = makeEngine();
    await engine.flush();
    expect([...cloud.items.values()].map((i) => i.title)).toEqual(["w1"]);
    expect(await engine.syncAll()).toBe(true);
    expect(wheels.get("kept")!.cloudId).toBeUndefined();
    expect(notices.at(-1)).toBe("sync.librarySynced");
    cloud.failNext();
    expect(await engine.syncAll()).toBe(false);
    expect(notices.at(-1)).toBe("sync.librarySyncFailed");
  });

  it("sends three quick edits once, 6.5 seconds after the last, and retries every 30 seconds", async () => {
    vi.useFakeTimers();
    wheels.add("w1");
    await engine.syncDocument("wheel", "w1", { quiet: true });
    cloud.calls.length = 0;
    const target = new EventTarget();
    const env = {
      window: target as unknown as Window,
      document: target as unknown as Document,
      notify: (k: string) => void notices.push(k),
      subscribe: (l: () => void) => wheels.adapter.subscribe(l),
    };
    const stop = startAutoSync(engine, env);
    for (let i = 0; i < 3; i++) {
      wheels.edit("w1", `edit ${i}`);
      await vi.advanceTimersByTimeAsync(3000);
    }
    expect(cloud.calls).toEqual([]);
    await vi.advanceTimersByTimeAsync(3500);
    expect(cloud.calls).toEqual(["syncItem"]);
    expect(cloud.items.get(wheels.get("w1")!.cloudId!)!.config).toMatchObject({ body: "edit 2" });
    // Offline: the edit waits; coming back says so and sends it.
    target.dispatchEvent(new Event("offline"));
    wheels.edit("w1", "offline edit");
    await vi.advanceTimersByTimeAsync(30_000);
    expect(cloud.calls).toEqual(["syncItem"]);
    target.dispatchEvent(new Event("online"));
    await vi.advanceTimersByTimeAsync(0);
    expect(notices).toContain("sync.backOnline");
    expect(cloud.calls).toEqual(["syncItem", "syncItem"]);
    // A failed send is retried by the periodic flush.
    wheels.edit("w1", "again");
    cloud.failNext();
    await vi.advanceTimersByTimeAsync(6500);
    expect(engine.state.getState().failed.has("wheel:w1")).toBe(true);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(engine.anyNeedsSync()).toBe(false);
    // Returning to an already synced page sends nothing.
    const before = cloud.calls.length;
    target.dispatchEvent(new Event("focus"));
    target.dispatchEvent(new Event("visibilitychange"));
    await vi.advanceTimersByTimeAsync(0);
    expect(cloud.calls).toHaveLength(before);
    stop();
  });
});

describe("import at sign-in", () => {
  it("imports wheels once per account, skipping dismissed ids and Teams, then prunes starters", async () => {
    const at = {
      owner_id: "u1",
      description: null,
      thumbnail: null,
      is_archived: false,
      created_at: "a",
      updated_at: "b",
    };
    cloud.items.set("a", {
      ...at,
      id: "a",
      type: "wheel",
      title: "Class",
      config: { entries: [], body: "1" },
    });
    cloud.items.set("b", {
      ...at,
      id: "b",
      type: "slot",
      title: "Reels",
      config: { entries: [], body: "2" },
    });
    cloud.items.set("c", {
      ...at,
      id: "c",
      type: "wheel",
      title: "Gone",
      config: { entries: [], body: "3" },
    });
    cloud.items.set("d", {
      ...at,
      id: "d",
      type: "team",
      title: "Teams",
      config: { rosterText: "", teamCount: 2 },
    });
    cloud.items.set("e", { ...at, id: "e", type: "wheel", title: "Broken", config: "not a wheel" });
    cloud.items.set("f", {
      ...at,
      id: "f",
      type: "wheel",
      title: "Old",
      config: { entries: [] },
      is_archived: true,
    });
    dismissed = ["c"];
    // A flush asked for while the import runs waits for it.
    wheels.add("local", "x");
    cloud.hold();
    const importing = engine.importAtSignIn();
    const flushing = engine.flush();
    await new Promise((r) => setTimeout(r, 0));
    expect(cloud.calls).toEqual(["listItems"]);
    cloud.release();
    await Promise.all([importing, flushing]);
    expect(cloud.calls.slice(0, 2)).toEqual(["listItems", "createItems"]);
    expect(
      wheels
        .all()
        .map((d) => d.title)
        .sort(),
    ).toEqual(["Class", "Reels", "local"]);
    expect(teams.all()).toEqual([]);
    expect(wheels.adapter.pruneStarters).toHaveBeenCalledTimes(1);
    await engine.importAtSignIn();
    expect(wheels.all()).toHaveLength(3);
    user = { id: "u2" };
    cloud.failNext();
    await engine.importAtSignIn();
    await engine.importAtSignIn();
    // The double lists every item whoever owns it: the next account gets all three wheels,
    // the one uploaded from here included.
    expect(wheels.all()).toHaveLength(6);
  });
});
