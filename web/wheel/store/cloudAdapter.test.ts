import { beforeEach, describe, expect, it } from "vitest";
import {
  acceptsConfiguration,
  createLibraryController,
  registerDocumentAdapter,
  type CloudItem,
} from "../../library";
import { newWheel, type Wheel } from "../documents";
import { defaultLibrary } from "./library";
import { wheelCloudAdapter } from "./cloudAdapter";
import { useWheelLibrary } from "./wheelLibraryStore";

const store = () => useWheelLibrary.getState();
const item = (id: string, config: unknown, updated_at: string, title = "Cloud"): CloudItem => ({
  id,
  owner_id: "u",
  type: "wheel",
  title,
  description: null,
  config,
  thumbnail: null,
  is_archived: false,
  created_at: "2026-01-01T00:00:00.000Z",
  updated_at,
});
const cloudWheel = (title: string, texts: string[]) => {
  const { id: _id, ...rest } = newWheel(title, texts);
  return { ...rest, id: "remote-id" };
};

beforeEach(() => useWheelLibrary.setState(defaultLibrary()));

describe("wheels and the cloud", () => {
  it("keeps both sides of a conflict: the cloud content in place, this device's as a copy", () => {
    const w = store().createWheel("Class", ["Amy", "Ben"]);
    store().recordSpin(w.id, "Amy");
    store().setWheelCloudLink(w.id, { cloudId: "c1", cloudSyncedAt: "t0", cloudUpdatedAt: "u0" });
    expect(store().resolveWheelConflict(w.id, "not a wheel", "u1")).toBe(false);
    expect(store().resolveWheelConflict(w.id, cloudWheel("Class", ["Cal"]), "u1")).toBe(true);
    const [, kept, copy] = store().wheels as Wheel[];
    expect(kept).toMatchObject({ id: w.id, title: "Class", cloudId: "c1", cloudUpdatedAt: "u1" });
    expect(kept!.entries.map((e) => e.text)).toEqual(["Cal"]);
    expect(kept!.history).toHaveLength(1);
    expect(kept!.cloudSyncedAt).toBe(kept!.updatedAt);
    expect(copy!.title).toBe("Class (conflicted copy)");
    expect(copy!.entries.map((e) => e.text)).toEqual(["Amy", "Ben"]);
    expect(copy!.cloudId).toBeUndefined();
    expect(copy!.entries[0]!.id).not.toBe(w.entries[0]!.id);
  });

  it.each([
    ["clean and older: takes the cloud content", "t0", "u0", "u1", ["Cal"]],
    ["edited here since the last send: keeps its own", "t-before", "u0", "u1", ["Amy"]],
    ["cloud not newer: keeps its own", "t0", "u1", "u1", ["Amy"]],
  ])("a linked wheel at sign-in, %s", (_name, syncedAt, seen, remote, texts) => {
    const w = store().createWheel("Class", ["Amy"]);
    const synced = syncedAt === "t0" ? w.updatedAt : "2000-01-01T00:00:00.000Z";
    store().setWheelCloudLink(w.id, { cloudId: "c1", cloudSyncedAt: synced, cloudUpdatedAt: seen });
    wheelCloudAdapter.importFromCloud([item("c1", cloudWheel("Class", ["Cal"]), remote)]);
    const after = store().wheels.find((x) => x.id === w.id)!;
    expect(after.entries.map((e) => e.text)).toEqual(texts);
    expect(store().wheels).toHaveLength(2);
  });

  it("adds unknown items linked without switching wheels, then prunes the untouched starter", () => {
    const starter = store().wheels[0]!;
    const mine = store().createWheel("Mine", ["Amy"]);
    expect(wheelCloudAdapter.importFromCloud([item("c2", cloudWheel("Mine", ["Zed"]), "u5")])).toBe(
      1,
    );
    wheelCloudAdapter.pruneStarters();
    expect(store().wheels.map((w) => [w.title, w.cloudId])).toEqual([
      ["Mine", undefined],
      ["Cloud", "c2"],
    ]);
    expect(store().activeWheelId).toBe(mine.id);
    expect(store().wheels.some((w) => w.id === starter.id)).toBe(false);
    const added = wheelCloudAdapter.document(store().wheels[1]!.id)!;
    expect(added.cloudSyncedAt).toBe(added.updatedAt);
    expect(acceptsConfiguration("wheel", added.config())).toBe(true);
    expect(added.config()).not.toHaveProperty("cloudId");
  });

  it("imports a batch in one store change, each wheel titled apart from the ones before it", () => {
    const linked = store().createWheel("Quiz", ["Amy"]);
    store().setWheelCloudLink(linked.id, {
      cloudId: "c1",
      cloudSyncedAt: linked.updatedAt,
      cloudUpdatedAt: "u0",
    });
    let changes = 0;
    const off = useWheelLibrary.subscribe(() => (changes += 1));
    const added = wheelCloudAdapter.importFromCloud([
      item("c1", cloudWheel("Quiz", ["Cal"]), "u1", "Quiz"),
      item("c2", cloudWheel("Quiz", ["Dee"]), "u1", "Quiz"),
      item("c3", cloudWheel("quiz", ["Eve"]), "u1", "quiz"),
      item("c2", cloudWheel("Quiz", ["Fay"]), "u1", "Quiz"),
    ]);
    off();
    expect(changes).toBe(1);
    // c1 replaces the linked wheel; the second c2 finds the wheel the first one added, clean and
    // not older, so it leaves it alone.
    expect(added).toBe(3);
    expect(
      store()
        .wheels.filter((w) => w.cloudId)
        .map((w) => [w.cloudId, w.title, w.entries[0]!.text]),
    ).toEqual([
      ["c1", "Quiz", "Cal"],
      ["c2", "Quiz 2", "Dee"],
      ["c3", "quiz 3", "Eve"],
    ]);
    expect(store().wheels.find((w) => w.cloudId === "c1")!.id).toBe(linked.id);
  });

  it("gives an imported wheel its own title on a fresh device, where the starter gives way", () => {
    const starter = store().wheels[0]!;
    const item0 = item("c9", cloudWheel(starter.title, ["Amy"]), "u1", starter.title);
    wheelCloudAdapter.importFromCloud([item0]);
    wheelCloudAdapter.pruneStarters();
    expect(store().wheels.map((w) => [w.title, w.cloudId])).toEqual([[starter.title, "c9"]]);
    expect(store().activeWheelId).toBe(store().wheels[0]!.id);
  });

  it("marks an unlinked wheel device-only and clears that when linked again", () => {
    const w = store().createWheel("Class", ["Amy"]);
    store().setWheelCloudLink(w.id, { cloudId: "c1", cloudSyncedAt: "a", cloudUpdatedAt: "b" });
    store().unlinkWheelCloud(w.id);
    expect(wheelCloudAdapter.document(w.id)).toMatchObject({ localOnly: true });
    expect(wheelCloudAdapter.document(w.id)!.cloudId).toBeUndefined();
    store().setWheelCloudLink(w.id, { cloudId: "c3", cloudSyncedAt: "a", cloudUpdatedAt: "b" });
    expect(wheelCloudAdapter.document(w.id)!.localOnly).toBeUndefined();
  });
});

describe("the library's assistant controller over the wheel store", () => {
  it("renames and duplicates a wheel with the store's own operations", async () => {
    registerDocumentAdapter(wheelCloudAdapter);
    const library = createLibraryController({ text: (key) => key });
    const quiz = store().createWheel("Quiz", ["Amy", "Ben"]);
    store().createWheel("Class", ["Cal"]);
    const [entry] = (await library.list({ query: "quiz" }))!;
    expect(entry).toMatchObject({ title: "Quiz", type: "wheel", source: "this-device" });

    // The store keeps titles unique, so the rename reports the title it really got.
    expect(await library.rename(entry!.alias, "Class")).toMatchObject({
      ok: true,
      value: { alias: entry!.alias, title: "Class 2" },
    });
    const copy = await library.duplicate(entry!.alias);
    expect(copy).toMatchObject({ ok: true, value: { title: "Class 3", source: "this-device" } });
    const wheels = store().wheels;
    const added = wheels[wheels.length - 1]!;
    expect(copy.ok && copy.value.alias).not.toBe(entry!.alias);
    expect(added.entries.map((e) => e.text)).toEqual(["Amy", "Ben"]);
    expect(added.id).not.toBe(quiz.id);
    expect(wheels.find((w) => w.id === quiz.id)!.title).toBe("Class 2");
  });
});
