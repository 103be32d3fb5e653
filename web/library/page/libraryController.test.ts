import { beforeEach, describe, expect, it, vi } from "vitest";
import { QuotaStorage } from "../testing/storageDouble";
import { createCloudDouble, type CloudDouble } from "../testing/cloudDouble";

// The dismissed list lives in the page's local storage.
const storage = new QuotaStorage();
vi.stubGlobal("window", {
  localStorage: storage,
  location: new URL("http://127.0.0.1/library"),
  addEventListener: () => undefined,
  removeEventListener: () => undefined,
});

const { useNavigation } = await import("../../base");
const { setCloudBackend, setCloudUser } = await import("../cloud/session");
const { registerDocumentAdapter, clearDocumentAdapters } = await import("../cloud/documents");
const { readDismissed } = await import("../cloud/preferences");
const { cloudList } = await import("./libraryActions");
const { cardAlias } = await import("./cards");
const { createLibraryController } = await import("./libraryController");
type Adapter = import("../cloud/documents").DocumentAdapter;
type Kind = import("../cloud/documents").DocumentKind;
type Controller = import("./libraryController").LibraryController;

interface Doc {
  id: string;
  kind: Kind;
  title: string;
  updatedAt: string;
  cloudId?: string;
  localOnly?: boolean;
  empty?: boolean;
}

const TEXTS: Record<string, string> = {
  "library.type.team": "Teams",
  "library.untitledItem": "Untitled item",
  "studio.newWheel": "Neues Rad",
};

let cloud: CloudDouble;
let docs: Doc[];
let opened: string[];
let controller: Controller;

/** One tool's documents in memory, with the operations the Library calls. */
function memoryAdapter(kind: Kind): Adapter {
  const mine = () => docs.filter((d) => d.kind === kind);
  const view = (d: Doc) => ({
    kind,
    id: d.id,
    title: d.title,
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: d.updatedAt,
    hasContent: d.empty !== true,
    config: () => ({ entries: [] }),
    ...(d.cloudId ? { cloudId: d.cloudId, cloudSyncedAt: d.updatedAt } : {}),
    ...(d.localOnly ? { localOnly: true } : {}),
  });
  return {
    kind,
    documents: () => mine().map(view),
    document: (id) =>
      mine()
        .map(view)
        .find((d) => d.id === id),
    subscribe: () => () => undefined,
    activeId: () => undefined,
    setCloudLink: () => undefined,
    setCloudLinks: () => undefined,
    unlinkCloud: (id) =>
      void (docs = docs.map((d) =>
        d.id === id ? { ...d, cloudId: undefined, localOnly: true } : d,
      )),
    resolveConflict: () => false,
    importFromCloud: () => 0,
    pruneStarters: () => undefined,
    openCloud: (item) => item.title !== "Broken",
    open: (id) => void opened.push(id),
    remove: (id) => void (docs = docs.filter((d) => d.id !== id)),
    rename(id, title) {
      if (kind === "teams" || !docs.some((d) => d.id === id)) return false;
      docs = docs.map((d) => (d.id === id ? { ...d, title } : d));
      return true;
    },
    duplicate(id) {
      const source = docs.find((d) => d.id === id);
      if (!source || kind === "teams") return undefined;
      const copy = { id: `${id}-copy`, kind, title: `${source.title} 2`, updatedAt: "2026-03-01" };
      docs = [...docs, copy];
      return copy.id;
    },
    copyVersion: () => false,
    path: () => (kind === "sheet" ? "/spinsheet" : kind === "teams" ? "/teams" : "/wheelspin"),
  };
}

async function seed(title: string, extra: { type?: string; owner?: string; archived?: boolean }) {
  const item = await cloud.insertItem({
    owner_id: extra.owner ?? "u1",
    type: extra.type ?? "wheel",
    title,
    description: null,
    config: extra.type === "sheet" ? { columns: [] } : { entries: [] },
    thumbnail: null,
  });
  if (extra.archived) cloud.items.set(item.id, { ...item, is_archived: true });
  return item.id;
}

const alias = (key: string) => cardAlias(key);
const titles = (list: readonly { title: string }[]) => list.map((s) => s.title);

beforeEach(async () => {
  storage.items.clear();
  cloud = createCloudDouble("u1");
  opened = [];
  clearDocumentAdapters();
  for (const kind of ["wheel", "sheet", "teams"] as const)
    registerDocumentAdapter(memoryAdapter(kind));
  setCloudBackend(cloud);
  setCloudUser({ id: "u1" });
  cloudList.setState({ items: [], ownerId: null, loaded: false, loading: false, failed: false });
  const maths = await seed("Maths", {});
  const rota = await seed("Rota", { type: "sheet", archived: true });
  await seed("Prizes", { type: "slot" });
  const secret = await seed("Secret", { owner: "someone-else" });
  docs = [
    {
      id: "maths",
      kind: "wheel",
      title: "Maths\u0007 wheel",
      updatedAt: "2026-02-05",
      cloudId: maths,
    },
    { id: "starter", kind: "wheel", title: "New wheel 2", updatedAt: "2026-02-04" },
    { id: "blank", kind: "wheel", title: " \n ", updatedAt: "2026-02-01" },
    { id: "rota", kind: "sheet", title: "Rota", updatedAt: "2026-02-03", cloudId: rota },
    { id: "teams", kind: "teams", title: "Teams", updatedAt: "2026-02-02" },
    { id: "theirs", kind: "wheel", title: "Borrowed", updatedAt: "2026-01-15", cloudId: secret },
  ];
  controller = createLibraryController({ text: (key) => TEXTS[key] ?? key });
});

describe("listing the library for the assistant", () => {
  it.each([
    [
      "everything not archived, newest first",
      {},
      ["Maths wheel", "Neues Rad 2", "Teams", "Untitled item", "Borrowed", "Prizes"],
    ],
    [
      "this device",
      { source: "this-device" },
      ["Maths wheel", "Neues Rad 2", "Teams", "Untitled item", "Borrowed"],
    ],
    [
      "the account: cloud cards and linked documents",
      { source: "your-account" },
      ["Maths wheel", "Prizes"],
    ],
    ["one type", { type: "slot" }, ["Prizes"]],
    ["archived only", { archived: true }, ["Rota"]],
    ["a title search on the shown title", { query: " RAD " }, ["Neues Rad 2"]],
  ] as const)("%s", async (_name, filter, expected) => {
    expect(titles(await controller.list(filter))).toEqual(expected);
  });

  it("never lists another account's item, and describes each card without ids", async () => {
    const list = await controller.list({});
    expect(list.some((s) => s.title === "Secret")).toBe(false);
    expect(
      await controller.get(
        alias(`cloud-${[...cloud.items.values()].find((i) => i.title === "Secret")!.id}`),
      ),
    ).toBeNull();
    expect(list.find((s) => s.title === "Prizes")).toMatchObject({
      type: "slot",
      source: "your-account",
      syncState: "cloud-only",
      archived: false,
    });
    // A link to an item of another account is a link to nothing here.
    expect(await controller.get(alias("local-theirs"))).toMatchObject({
      alias: alias("local-theirs"),
      source: "this-device",
      syncState: "local-only",
    });
    expect(await controller.get(alias("local-maths"))).toMatchObject({ syncState: "synced" });
    expect(JSON.stringify(list)).not.toMatch(/item-\d|"id"/);
  });

  it("counts every card by type, and keeps a list to fifty", async () => {
    expect(await controller.counts()).toEqual({ wheel: 4, slot: 1, sheet: 1, team: 1 });
    for (let i = 0; i < 60; i += 1) {
      docs.push({ id: `w${i}`, kind: "wheel", title: `Wheel ${i}`, updatedAt: "2026-03-01" });
    }
    expect(await controller.list({})).toHaveLength(50);
  });

  it("lists only this device's cards when signed out or when the cloud cannot be reached", async () => {
    cloud.failNext();
    expect(titles(await controller.list({ source: "your-account" }))).toEqual([]);
    // Without the list, a link cannot be judged archived or gone: every document is listed.
    expect(await controller.list({})).toHaveLength(6);
    setCloudUser(null);
    expect(titles(await controller.list({ type: "slot" }))).toEqual([]);
  });
});

describe("acting on a card by its alias", () => {
  it.each([
    ["a cloud card from this device only", "cloud:Prizes", "device", "cloud-only-item"],
    ["an unlinked wheel from the cloud", "local-starter", "cloud", "not-linked"],
    ["an unlinked wheel everywhere", "local-starter", "everywhere", "not-linked"],
    ["a wheel linked to another account's item", "local-theirs", "everywhere", "not-owned"],
  ] as const)("refuses to delete %s", async (_name, key, scope, reason) => {
    const target = key.startsWith("cloud:")
      ? `cloud-${[...cloud.items.values()].find((i) => i.title === key.slice(6))!.id}`
      : key;
    const before = [docs.length, cloud.items.size];
    expect(await controller.delete(alias(target), scope)).toEqual({
      ok: false,
      code: "library-delete-failed",
      reason,
    });
    expect([docs.length, cloud.items.size]).toEqual(before);
  });

  it("refuses a cloud delete when signed out, and unknown aliases", async () => {
    setCloudUser(null);
    expect(await controller.delete(alias("local-maths"), "cloud")).toMatchObject({
      ok: false,
      reason: "signed-out",
    });
    expect(await controller.delete("library-zzzzzzz", "device")).toMatchObject({
      ok: false,
      code: "library-item-not-found",
    });
    expect(docs).toHaveLength(6);
  });

  it.each([
    ["a linked wheel everywhere", "local-maths", "everywhere", "deleted-everywhere", 5, 3, false],
    ["a linked wheel from this device", "local-maths", "device", "deleted-from-device", 5, 4, true],
    ["a linked wheel from the cloud", "local-maths", "cloud", "deleted-from-cloud", 6, 3, false],
    [
      "an unlinked wheel from this device",
      "local-starter",
      "device",
      "deleted-from-device",
      5,
      4,
      false,
    ],
  ] as const)("deletes %s", async (_name, key, scope, outcome, docsLeft, itemsLeft, dismissed) => {
    expect(await controller.delete(alias(key), scope)).toEqual({ ok: true, value: outcome });
    expect(docs).toHaveLength(docsLeft);
    expect(cloud.items.size).toBe(itemsLeft);
    expect(readDismissed().length > 0).toBe(dismissed);
    if (scope === "cloud") expect(docs[0]).toMatchObject({ id: "maths", localOnly: true });
  });

  it("deletes a cloud card from the cloud, and reports a failing backend", async () => {
    const prizes = (await controller.list({ type: "slot" }))[0]!;
    cloud.failNext();
    expect(await controller.delete(prizes.alias, "cloud")).toMatchObject({
      ok: false,
      reason: "failed",
    });
    expect(await controller.delete(prizes.alias, "everywhere")).toEqual({
      ok: true,
      value: "deleted-from-cloud",
    });
    expect([...cloud.items.values()].some((i) => i.title === "Prizes")).toBe(false);
  });

  it("renames and duplicates a cloud card through the backend, keeping its alias", async () => {
    const prizes = (await controller.list({ type: "slot" }))[0]!;
    const versions = cloud.versions.length;
    const renamed = await controller.rename(prizes.alias, "  Raffle\u0000prizes ");
    expect(renamed).toEqual({
      ok: true,
      value: { ...prizes, title: "Raffle prizes", updatedAt: expect.any(String) },
    });
    expect([...cloud.items.values()].find((i) => i.type === "slot")!.title).toBe("Raffle prizes");
    expect(cloud.versions.length).toBe(versions + 1);

    const copy = await controller.duplicate(prizes.alias);
    expect(copy).toMatchObject({
      ok: true,
      value: { title: "Raffle prizes copy", type: "slot", source: "your-account" },
    });
    if (!copy.ok) return;
    expect(copy.value.alias).not.toBe(prizes.alias);
    expect(await controller.get(copy.value.alias)).toEqual(copy.value);

    cloud.failNext();
    expect(await controller.rename(prizes.alias, "Other")).toMatchObject({
      ok: false,
      code: "library-rename-failed",
      reason: "failed",
    });
  });

  it("renames and duplicates a device document with its tool's operations", async () => {
    expect(await controller.rename(alias("local-starter"), "Quiz")).toMatchObject({
      ok: true,
      value: { alias: alias("local-starter"), title: "Quiz" },
    });
    expect(docs.find((d) => d.id === "starter")!.title).toBe("Quiz");
    expect(await controller.duplicate(alias("local-starter"))).toMatchObject({
      ok: true,
      value: { alias: alias("local-starter-copy"), title: "Quiz 2", source: "this-device" },
    });
  });

  it.each([
    [
      "a blank title",
      () => controller.rename(alias("local-maths"), " \u0001\n "),
      "library-rename-failed",
      "empty-title",
    ],
    [
      "a Teams rename",
      () => controller.rename(alias("local-teams"), "Squad"),
      "library-rename-failed",
      "not-supported",
    ],
    [
      "a Teams duplicate",
      () => controller.duplicate(alias("local-teams")),
      "library-duplicate-failed",
      "not-supported",
    ],
    [
      "an unknown alias",
      () => controller.rename("library-0000000", "X"),
      "library-item-not-found",
      "not-found",
    ],
  ] as const)("refuses %s", async (_name, act, code, reason) => {
    const before = JSON.stringify(docs);
    expect(await act()).toEqual({ ok: false, code, reason });
    expect(JSON.stringify(docs)).toBe(before);
  });

  it("opens a device card in its tool and a cloud card through the cloud open", async () => {
    const paths: string[] = [];
    useNavigation.setState({ navigate: (path) => void paths.push(path) });
    expect(await controller.open(alias("local-rota"))).toMatchObject({ ok: true });
    expect(opened).toEqual(["rota"]);
    const prizes = (await controller.list({ type: "slot" }))[0]!;
    expect(await controller.open(prizes.alias)).toMatchObject({ ok: true });
    expect(paths).toEqual(["/spinsheet", "/wheelspin"]);
    const broken = await seed("Broken", {});
    await controller.list({});
    expect(await controller.open(alias(`cloud-${broken}`))).toEqual({
      ok: false,
      code: "library-open-failed",
      reason: "failed",
    });
  });

  it("offers every known card's alias for the plan's snapshot", async () => {
    await controller.list({});
    const aliases = controller.aliases();
    expect(aliases[0]).toBe(alias("local-maths"));
    expect(aliases).toContain(alias("local-rota"));
    expect(aliases).toHaveLength(7);
    expect(aliases.every((a) => /^library-[a-z0-9]{7}$/.test(a))).toBe(true);
  });
});
