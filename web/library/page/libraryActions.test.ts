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

const { setCloudBackend, setCloudUser } = await import("../cloud/session");
const { registerDocumentAdapter, clearDocumentAdapters } = await import("../cloud/documents");
const { readDismissed } = await import("../cloud/preferences");
const { buildCards } = await import("./cards");
const { bulkDelete, cloudList, deleteCard, reloadCloudList } = await import("./libraryActions");
type Adapter = import("../cloud/documents").DocumentAdapter;
type Doc = { id: string; cloudId?: string; localOnly?: boolean };

let cloud: CloudDouble;
let docs: Doc[];

function adapter(): Adapter {
  const view = (d: Doc) => ({
    kind: "wheel" as const,
    id: d.id,
    title: d.id,
    createdAt: "a",
    updatedAt: "b",
    hasContent: true,
    config: () => ({ entries: [] }),
    ...(d.cloudId ? { cloudId: d.cloudId, cloudSyncedAt: "b" } : {}),
    ...(d.localOnly ? { localOnly: true } : {}),
  });
  return {
    kind: "wheel",
    documents: () => docs.map(view),
    document: (id) => docs.map(view).find((d) => d.id === id),
    subscribe: () => () => undefined,
    activeId: () => undefined,
    setCloudLink: () => undefined,
    setCloudLinks: () => undefined,
    unlinkCloud: (id) => void (docs = docs.map((d) => (d.id === id ? { id, localOnly: true } : d))),
    resolveConflict: () => false,
    importFromCloud: () => 0,
    pruneStarters: () => undefined,
    openCloud: () => false,
    open: () => undefined,
    remove: (id) => void (docs = docs.filter((d) => d.id !== id)),
    rename: () => false,
    duplicate: () => undefined,
    copyVersion: () => false,
    path: () => "/wheelspin",
  };
}

async function cards() {
  await reloadCloudList();
  const { items, loaded } = cloudList.getState();
  return buildCards(adapter().documents(), { signedIn: true, loaded, items: [...items] }, "Teams");
}

async function seed(id: string) {
  const item = await cloud.insertItem({
    owner_id: "u1",
    type: "wheel",
    title: id,
    description: null,
    config: { entries: [] },
    thumbnail: null,
  });
  return item.id;
}

beforeEach(async () => {
  storage.items.clear();
  cloud = createCloudDouble("u1");
  clearDocumentAdapters();
  registerDocumentAdapter(adapter());
  setCloudBackend(cloud);
  setCloudUser({ id: "u1" });
  docs = [
    { id: "linked-a", cloudId: await seed("A") },
    { id: "linked-b", cloudId: await seed("B") },
    { id: "plain" },
  ];
  await seed("cloud only");
});

describe("deleting from the Library", () => {
  it.each([
    ["a cloud card", "cloud-", "everywhere", ["linked-a", "linked-b", "plain"], 2, false],
    ["a linked wheel everywhere", "local-linked-a", "everywhere", ["linked-b", "plain"], 2, false],
    ["a linked wheel from this device", "local-linked-a", "device", ["linked-b", "plain"], 3, true],
    [
      "a linked wheel from the cloud",
      "local-linked-a",
      "cloud",
      ["linked-a", "linked-b", "plain"],
      2,
      false,
    ],
    ["an unlinked wheel", "local-plain", "everywhere", ["linked-a", "linked-b"], 3, false],
  ] as const)("%s", async (_name, key, scope, left, itemsLeft, dismissed) => {
    const card = (await cards()).find((c) => c.key.startsWith(key))!;
    await deleteCard(card, scope);
    expect(docs.map((d) => d.id)).toEqual(left);
    expect(cloud.items.size).toBe(itemsLeft);
    expect(readDismissed().length > 0).toBe(dismissed);
    if (scope === "cloud") expect(docs[0]).toEqual({ id: "linked-a", localOnly: true });
  });

  it("touches nothing on the device when the cloud refuses", async () => {
    const card = (await cards()).find((c) => c.key === "local-linked-a")!;
    cloud.failNext();
    await deleteCard(card, "everywhere");
    expect(docs).toHaveLength(3);
    expect(cloud.items.size).toBe(3);
  });

  it("bulk delete counts what failed and carries on", async () => {
    const all = await cards();
    const chosen = all.filter((c) => c.key !== "local-plain");
    expect(chosen).toHaveLength(3);
    cloud.failNext();
    expect(await bulkDelete(chosen)).toEqual({ deleted: 2, failed: 1 });
    expect(docs.map((d) => d.id)).toEqual(["linked-a", "plain"]);
  });
});
