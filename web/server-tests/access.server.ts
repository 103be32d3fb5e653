// The access matrix: every table × operation × caller (anonymous, owner, another user, service
// key). A cross-user read or write anywhere fails the suite.
import type { SupabaseClient } from "@supabase/supabase-js";
import { randomUUID } from "node:crypto";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signedUp, type Account } from "./support/accounts";
import {
  client,
  DATABASE_KIND,
  serviceClient,
  startServer,
  type RunningServer,
} from "./support/server";

type Actor = "anon" | "owner" | "other" | "service";
type Operation = "select" | "insert" | "update" | "delete";
const ACTORS: readonly Actor[] = ["anon", "owner", "other", "service"];

let server: RunningServer;
let owner: Account;
let other: Account;
let friend: Account;
let admin: SupabaseClient;
const clients = {} as Record<Actor, SupabaseClient>;

beforeAll(async () => {
  server = await startServer({ args: ["--autoconfirm"] });
  owner = await signedUp(server, "owner");
  other = await signedUp(server, "other");
  friend = await signedUp(server, "friend");
  admin = serviceClient(server);
  clients.anon = client(server);
  clients.owner = owner.sb;
  clients.other = other.sb;
  clients.service = admin;
  await admin.from("profiles").insert({ id: owner.id, username: "owner" });
  await owner.sb.rpc("bump_usage", { p_metric: "wheel_spin" });
});
afterAll(async () => server?.stop());

interface Table {
  readonly name: string;
  readonly key: string;
  /** Creates a row belonging to the owner (through the service key) and returns its key. */
  seed(): Promise<string>;
  /** A row the actor tries to create in the owner's name. */
  newRow(): Record<string, unknown>;
  readonly change: Record<string, unknown>;
  readonly upsert?: boolean;
  /** Which actors may do what; every other combination must have no effect. */
  readonly allowed: Readonly<Record<Operation, readonly Actor[]>>;
}

const everyone: readonly Actor[] = ACTORS;
const ownerAndService: readonly Actor[] = ["owner", "service"];
const serviceOnly: readonly Actor[] = ["service"];
const nobody: readonly Actor[] = [];

async function seedItem(): Promise<string> {
  const { data } = await admin
    .from("saved_items")
    .insert({ owner_id: owner.id, type: "wheel", title: "t", config: {} })
    .select()
    .single();
  return data!.id as string;
}
const linkId = () => randomUUID().replace(/-/g, "").slice(0, 10);

const TABLES: readonly Table[] = [
  {
    name: "saved_items",
    key: "id",
    seed: seedItem,
    newRow: () => ({ owner_id: owner.id, type: "wheel", title: "new", config: {} }),
    change: { title: "changed" },
    allowed: {
      select: ownerAndService,
      insert: ownerAndService,
      update: ownerAndService,
      delete: ownerAndService,
    },
  },
  {
    name: "item_versions",
    key: "id",
    async seed() {
      const { data } = await admin
        .from("item_versions")
        .insert({ item_id: await seedItem(), owner_id: owner.id, title: "v", config: {} })
        .select()
        .single();
      return data!.id as string;
    },
    newRow: () => ({ item_id: ITEM, owner_id: owner.id, title: "new", config: {} }),
    change: { title: "changed" },
    allowed: {
      select: ownerAndService,
      insert: ownerAndService,
      update: nobody,
      delete: ownerAndService,
    },
  },
  {
    name: "share_links",
    key: "id",
    async seed() {
      const id = linkId();
      await admin
        .from("share_links")
        .insert({ id, owner_id: owner.id, type: "wheel", title: "s", snapshot: {} });
      return id;
    },
    newRow: () => ({ id: linkId(), owner_id: owner.id, type: "wheel", title: "new", snapshot: {} }),
    change: { title: "changed" },
    allowed: {
      select: ownerAndService,
      insert: ownerAndService,
      update: ownerAndService,
      delete: ownerAndService,
    },
  },
  {
    name: "profiles",
    key: "id",
    seed: async () => owner.id,
    newRow: () => ({ id: owner.id, username: `u${Math.floor(Math.random() * 1e9)}` }),
    upsert: true,
    change: { bio: `changed ${Math.random()}` },
    allowed: {
      select: everyone,
      insert: ownerAndService,
      update: ownerAndService,
      delete: serviceOnly,
    },
  },
  {
    name: "public_templates",
    key: "id",
    async seed() {
      const { data } = await admin
        .from("public_templates")
        .insert({ type: "wheel", title: "t", config: {}, created_by: owner.id })
        .select()
        .single();
      return data!.id as string;
    },
    newRow: () => ({ type: "wheel", title: "new", config: {}, created_by: owner.id }),
    change: { title: "changed" },
    allowed: {
      select: everyone,
      insert: ownerAndService,
      update: ownerAndService,
      delete: ownerAndService,
    },
  },
  {
    // The owner here is the requester: a party who may read and remove, but not accept.
    name: "friendships",
    key: "id",
    async seed() {
      await admin.from("friendships").delete().eq("requester", owner.id);
      const { data } = await admin
        .from("friendships")
        .insert({ requester: owner.id, addressee: friend.id, status: "pending" })
        .select()
        .single();
      return data!.id as string;
    },
    newRow: () => ({ requester: owner.id, addressee: friend.id, status: "pending" }),
    change: { status: "accepted" },
    allowed: {
      select: ownerAndService,
      insert: ownerAndService,
      update: serviceOnly,
      delete: ownerAndService,
    },
  },
  {
    name: "user_usage_counters",
    key: "user_id",
    seed: async () => owner.id,
    newRow: () => ({ user_id: owner.id, metric: "wheel_spin", period: "1999", count: 5 }),
    change: { count: 1000 },
    allowed: { select: ownerAndService, insert: nobody, update: nobody, delete: nobody },
  },
  {
    name: "usage_counters",
    key: "metric",
    seed: async () => "wheel_spin",
    newRow: () => ({ metric: "wheel_spin", period: "1999", count: 5 }),
    change: { count: 1000 },
    allowed: { select: everyone, insert: nobody, update: nobody, delete: nobody },
  },
];
let ITEM = "";

async function rowsWithKey(t: Table, key: string) {
  const { data } = await admin.from(t.name).select("*").eq(t.key, key);
  return data ?? [];
}

describe(`access matrix on ${DATABASE_KIND()}`, () => {
  beforeAll(async () => {
    ITEM = await seedItem();
  });

  for (const t of TABLES) {
    for (const actor of ACTORS) {
      it(`${t.name} × ${actor}`, async () => {
        const sb = clients[actor];
        const may = (op: Operation) => t.allowed[op].includes(actor);

        const key = await t.seed();
        const read = await sb.from(t.name).select("*").eq(t.key, key);
        expect(read.data?.length ?? 0, "select").toBe(
          may("select") ? (await rowsWithKey(t, key)).length : 0,
        );

        // Insert in the owner's name.
        if (t.name === "friendships")
          await admin.from("friendships").delete().eq("requester", owner.id);
        const row = t.newRow();
        const before =
          t.name === "friendships"
            ? 0
            : (await admin.from(t.name).select("*", { count: "exact", head: true })).count;
        const ins = t.upsert
          ? await sb.from(t.name).upsert(row, { onConflict: t.key }).select()
          : await sb.from(t.name).insert(row).select();
        if (may("insert")) expect(ins.error, "insert").toBeNull();
        else expect(ins.data?.length ?? 0, "insert").toBe(0);
        if (!may("insert") && t.name !== "friendships") {
          const after = (await admin.from(t.name).select("*", { count: "exact", head: true }))
            .count;
          expect(after, "no row created").toBe(before);
        }
        if (!may("insert") && t.upsert)
          expect((await rowsWithKey(t, key))[0]).not.toMatchObject(row);

        // Update and delete the owner's row.
        const key2 = await t.seed();
        const original = (await rowsWithKey(t, key2))[0];
        await sb.from(t.name).update(t.change).eq(t.key, key2);
        const updated = (await rowsWithKey(t, key2))[0];
        if (may("update")) expect(updated, "update").toMatchObject(t.change);
        else expect(updated, "update").toEqual(original);

        const key3 = await t.seed();
        const count = (await rowsWithKey(t, key3)).length;
        await sb.from(t.name).delete().eq(t.key, key3);
        expect((await rowsWithKey(t, key3)).length, "delete").toBe(may("delete") ? 0 : count);
      });
    }
  }

  it("keeps the share-link password hash out of every answer", async () => {
    const id = linkId();
    await owner.sb
      .from("share_links")
      .insert({ id, owner_id: owner.id, type: "wheel", title: "p", snapshot: {} });
    await owner.sb.rpc("set_share_link_password", { p_id: id, p_password: "pw" });
    for (const sb of [owner.sb, admin]) {
      const { data } = await sb.from("share_links").select("*").eq("id", id);
      expect(JSON.stringify(data)).not.toMatch(/argon|password/);
    }
    const asked = await admin.from("share_links").select("password_hash").eq("id", id);
    expect(asked.error).not.toBeNull();
    const filtered = await admin.from("share_links").select("id").eq("password_hash", "x");
    expect(filtered.error).not.toBeNull();
  });
});
