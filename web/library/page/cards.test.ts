import { describe, expect, it } from "vitest";
import type { SyncDocument } from "../cloud/documents";
import type { CloudItem } from "../cloud/types";
import { buildCards, cardAlias, displayTitle, filterCards, type CardFilter } from "./cards";

const doc = (id: string, p: Partial<SyncDocument> = {}): SyncDocument => ({
  kind: "wheel",
  id,
  title: id,
  createdAt: "2026-01-01T00:00:00.000Z",
  updatedAt: "2026-01-02T00:00:00.000Z",
  hasContent: true,
  config: () => ({}),
  ...p,
});
const item = (id: string, p: Partial<CloudItem> = {}): CloudItem => ({
  id,
  owner_id: "u",
  type: "wheel",
  title: id,
  description: null,
  config: {},
  thumbnail: null,
  is_archived: false,
  created_at: "2026-01-01T00:00:00.000Z",
  updated_at: "2026-01-03T00:00:00.000Z",
  ...p,
});
const synced = { cloudId: "c1", cloudSyncedAt: "2026-01-02T00:00:00.000Z" };

describe("library cards", () => {
  it.each([
    ["unlinked", {}, { signedIn: true, loaded: true, items: [item("c1")] }, "local-only"],
    ["linked and clean", synced, { signedIn: true, loaded: true, items: [item("c1")] }, "synced"],
    [
      "edited since",
      { ...synced, cloudSyncedAt: "2026-01-01" },
      { signedIn: true, loaded: true, items: [item("c1")] },
      "pending",
    ],
    ["linked, cloud list empty", synced, { signedIn: true, loaded: true, items: [] }, "synced"],
    [
      "linked to an item gone from the list",
      synced,
      { signedIn: true, loaded: true, items: [item("other")] },
      "local-only",
    ],
    ["list not loaded", synced, { signedIn: true, loaded: false, items: [] }, "synced"],
  ] as const)("a %s wheel is %s", (_n, fields, cloud, state) => {
    const [card] = buildCards([doc("w", fields)], cloud, "Teams");
    expect(card!.syncState).toBe(state);
  });

  it("lists local cards, then cloud items not on the device, and Teams only with content", () => {
    const cards = buildCards(
      [
        doc("w", synced),
        doc("teams", { kind: "teams", hasContent: false }),
        doc("s", { kind: "sheet", cloudId: "c2" }),
      ],
      {
        signedIn: true,
        loaded: true,
        items: [item("c1", { is_archived: true }), item("c3", { type: "sheet" })],
      },
      "Teams",
    );
    expect(cards.map((c) => [c.key, c.type, c.archived])).toEqual([
      ["local-w", "wheel", true],
      ["local-s", "sheet", false],
      ["cloud-c3", "sheet", false],
    ]);
    const signedOut = buildCards(
      [doc("teams", { kind: "teams", cloudId: "c9" })],
      { signedIn: false, loaded: false, items: [] },
      "Teams",
    );
    expect(signedOut[0]).toMatchObject({
      key: "local-teams",
      title: "Teams",
      syncState: "local-only",
    });
    expect(signedOut[0]!.cloudId).toBeUndefined();
  });

  it("filters by archive, chip and search, then sorts", () => {
    const cards = buildCards(
      [
        doc("Zebra", { updatedAt: "2026-01-05", createdAt: "2026-01-01" }),
        doc("apple", { ...synced, updatedAt: "2026-01-01", createdAt: "2026-01-04" }),
        doc("kept", { localOnly: true }),
      ],
      {
        signedIn: true,
        loaded: true,
        items: [
          item("c1"),
          item("cloud only", { type: "slot" }),
          item("old", { is_archived: true }),
        ],
      },
      "Teams",
    );
    const run = (f: Partial<CardFilter>) =>
      filterCards(cards, {
        archived: false,
        chip: "all",
        query: "",
        sort: "updated",
        locale: "en",
        ...f,
      }).map((c) => c.title);
    expect(run({ sort: "title" })).toEqual(["apple", "cloud only", "kept", "Zebra"]);
    expect(run({ sort: "created" })[0]).toBe("apple");
    expect(run({ chip: "unsynced" })).toEqual(["Zebra", "kept"]);
    expect(run({ chip: "slot" })).toEqual(["cloud only"]);
    expect(run({ query: "  ZEB " })).toEqual(["Zebra"]);
    expect(run({ archived: true })).toEqual(["old"]);
  });

  it("shows starter titles in the user's language and gives stable aliases", () => {
    const [local] = buildCards(
      [doc("x", { title: "New wheel 3" })],
      { signedIn: false, loaded: false, items: [] },
      "Teams",
    );
    expect(displayTitle(local!, (k) => (k === "studio.newWheel" ? "Neues Rad" : k))).toBe(
      "Neues Rad 3",
    );
    expect(displayTitle({ ...local!, source: "cloud" }, () => "x")).toBe("New wheel 3");
    // FNV-1a over UTF-16 code units, base 36, last seven characters.
    expect(cardAlias("local-teams")).toBe("library-1o22aon");
    expect(cardAlias("cloud-é😀")).toBe("library-0oqicp1");
  });
});
