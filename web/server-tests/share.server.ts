// Short share links through the product's own calls, against a real server.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signedUp, wheelConfig, type Account } from "./support/accounts";
import { client, startServer, type RunningServer } from "./support/server";
import {
  NOT_UNIQUE,
  createShareLink,
  getShareById,
  linkStatus,
  listShareLinks,
  updateShareLink,
} from "../share/links";
import type { SharePayload } from "../share/payload";

let server: RunningServer;
let amy: Account;
beforeAll(async () => {
  server = await startServer({ args: ["--autoconfirm"] });
  amy = await signedUp(server, "sharer");
});
afterAll(async () => server?.stop());

const payload = (title: string, expiresAt: string | null = null): SharePayload => ({
  type: "wheel",
  version: 1,
  exportedAt: new Date().toISOString(),
  wheel: wheelConfig(title),
  includeHistory: false,
  includeDesign: true,
  expiresAt,
});

describe("short share links", () => {
  it("draws a new id on a duplicate and gives up after four duplicates", async () => {
    await createShareLink(
      amy.sb,
      { ownerId: amy.id, itemId: null, title: "First", payload: payload("First") },
      () => "Dupl1cate2",
    );
    const ids = ["Dupl1cate2", "Dupl1cate2", "FreshOne22"];
    const row = await createShareLink(
      amy.sb,
      { ownerId: amy.id, itemId: null, title: "  ", payload: payload("Second") },
      () => ids.shift()!,
    );
    expect(row).toMatchObject({ id: "FreshOne22", title: "Shared Turnaki item", is_public: true });
    let draws = 0;
    await expect(
      createShareLink(
        amy.sb,
        { ownerId: amy.id, itemId: null, title: "Third", payload: payload("Third") },
        () => (draws++, "Dupl1cate2"),
      ),
    ).rejects.toThrow(NOT_UNIQUE);
    expect(draws).toBe(4);
  });

  it("keeps a protected link's title and wheel from anyone without the password", async () => {
    const row = await createShareLink(amy.sb, {
      ownerId: amy.id,
      itemId: null,
      title: "Secret Santa",
      payload: payload("Secret Santa"),
      password: " hunter2 ",
    });
    const visitor = client(server);
    expect((await visitor.from("share_links").select("*").eq("id", row.id)).data).toEqual([]);
    const locked = await getShareById(visitor, row.id);
    expect(locked).toMatchObject({ password_required: true, title: null, snapshot: null });
    expect(JSON.stringify(locked)).not.toContain("Santa");
    expect(await getShareById(visitor, row.id, "wrong")).toMatchObject({
      password_wrong: true,
      snapshot: null,
    });
    const open = await getShareById(visitor, row.id, "hunter2");
    expect(open?.title).toBe("Secret Santa");
    expect((open?.snapshot as SharePayload).wheel).toEqual(wheelConfig("Secret Santa"));
  });

  it("deletes a new link again when its password cannot be set", async () => {
    const before = (await listShareLinks(amy.sb, amy.id)).length;
    await expect(
      createShareLink(amy.sb, {
        ownerId: amy.id,
        itemId: null,
        title: "Too long",
        payload: payload("Too long"),
        password: "x".repeat(300),
      }),
    ).rejects.toThrow();
    expect(await listShareLinks(amy.sb, amy.id)).toHaveLength(before);
  });

  it("reads paused and expired links as such, with no wheel for visitors", async () => {
    const paused = await createShareLink(amy.sb, {
      ownerId: amy.id,
      itemId: null,
      title: "Paused",
      payload: payload("Paused"),
    });
    await updateShareLink(amy.sb, paused.id, { is_public: false });
    const visitor = client(server);
    const seen = await getShareById(visitor, paused.id);
    expect(seen?.snapshot).toBeNull();
    expect(linkStatus(seen!)).toBe("paused");
    const expired = await createShareLink(amy.sb, {
      ownerId: amy.id,
      itemId: null,
      title: "Old",
      payload: payload("Old", "2020-01-01T00:00:00.000Z"),
    });
    const old = await getShareById(visitor, expired.id);
    expect(old?.snapshot).toBeNull();
    expect(linkStatus(old!)).toBe("expired");
    expect(await getShareById(visitor, "nosuchlink")).toBeNull();
  });
});
