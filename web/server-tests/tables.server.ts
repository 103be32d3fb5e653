// Every table and procedure the front end calls, in the client's own request shapes.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signedUp, wheelConfig, type Account } from "./support/accounts";
import { client, startServer, type RunningServer } from "./support/server";

let server: RunningServer;
let amy: Account;
let ben: Account;
beforeAll(async () => {
  server = await startServer({ args: ["--autoconfirm"] });
  amy = await signedUp(server, "amy");
  ben = await signedUp(server, "ben");
});
afterAll(async () => server?.stop());

async function saveItem(a: Account, title: string, extra: Record<string, unknown> = {}) {
  const { data, error } = await a.sb
    .from("saved_items")
    .insert({
      owner_id: a.id,
      type: "wheel",
      title,
      description: null,
      config: wheelConfig(title),
      thumbnail: null,
      ...extra,
    })
    .select()
    .single();
  expect(error).toBeNull();
  return data as { id: string; updated_at: string; created_at: string; owner_id: string };
}

describe("cloud library", () => {
  it("lists the owner's items newest first, limited, without archived ones when asked", async () => {
    const a = await saveItem(amy, "first");
    const b = await saveItem(amy, "second");
    await saveItem(amy, "archived", { is_archived: true });
    await saveItem(ben, "not amy's");
    const { data, error } = await amy.sb
      .from("saved_items")
      .select("*")
      .eq("is_archived", false)
      .order("updated_at", { ascending: false })
      .limit(200);
    expect(error).toBeNull();
    expect(data!.map((r) => r.title)).toEqual(["second", "first"]);
    expect(data![0]).toMatchObject({
      id: b.id,
      owner_id: amy.id,
      type: "wheel",
      config: wheelConfig("second"),
    });
    const limited = await amy.sb
      .from("saved_items")
      .select("id")
      .order("updated_at", { ascending: false })
      .limit(1);
    expect(limited.data).toEqual([
      { id: (await amy.sb.from("saved_items").select("id").eq("title", "archived")).data![0]!.id },
    ]);
    expect(a.updated_at).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}\+00:00$/);
  });

  it("sets id and times itself and ignores the ones a caller sends", async () => {
    const row = await saveItem(amy, "mine", {
      id: "chosen-id",
      created_at: "2000-01-01T00:00:00Z",
      updated_at: "2000-01-01T00:00:00Z",
    });
    expect(row.id).not.toBe("chosen-id");
    expect(row.created_at.startsWith("2000")).toBe(false);
  });

  it("keeps a UUID a caller chooses: sent again it makes no second row, for anyone", async () => {
    const id = crypto.randomUUID();
    const row = await saveItem(amy, "first save", { id });
    expect(row.id).toBe(id);
    expect(row.updated_at).toBe(row.created_at);
    const again = await amy.sb
      .from("saved_items")
      .insert({ id, owner_id: amy.id, type: "wheel", title: "again", config: wheelConfig("a") })
      .select();
    expect(again.error?.code).toBe("23505");
    // Many at once: a row that exists already is left alone, the others are made.
    const fresh = crypto.randomUUID();
    const rows = (title: string) => ({ type: "wheel", title, config: wheelConfig(title) });
    const batch = await amy.sb
      .from("saved_items")
      .upsert(
        [
          { id, owner_id: amy.id, ...rows("replayed") },
          { id: fresh, owner_id: amy.id, ...rows("new") },
        ],
        { onConflict: "id", ignoreDuplicates: true },
      )
      .select();
    expect(batch.error).toBeNull();
    expect(batch.data!.map((r) => [r.id, r.title])).toEqual([[fresh, "new"]]);
    // Another account choosing the same id neither sees nor changes the row.
    const theirs = await ben.sb
      .from("saved_items")
      .upsert(
        { id, owner_id: ben.id, ...rows("taken") },
        { onConflict: "id", ignoreDuplicates: true },
      )
      .select();
    expect(theirs).toMatchObject({ error: null, data: [] });
    const merged = await ben.sb
      .from("saved_items")
      .upsert({ id, owner_id: ben.id, ...rows("taken") }, { onConflict: "id" })
      .select();
    expect(merged.error?.code).toBe("42501");
    const kept = await amy.sb.from("saved_items").select("title").eq("id", id).single();
    expect(kept.data?.title).toBe("first save");
  });

  it("updates by id with a strictly later updated_at, archives and deletes", async () => {
    const row = await saveItem(amy, "to edit");
    const stamps = [row.updated_at];
    for (const title of ["edited once", "edited twice"]) {
      const { data, error } = await amy.sb
        .from("saved_items")
        .update({ title })
        .eq("id", row.id)
        .select()
        .single();
      expect(error).toBeNull();
      stamps.push(data!.updated_at);
    }
    expect([...stamps].sort()).toEqual(stamps);
    expect(new Set(stamps).size).toBe(3);
    const archived = await amy.sb
      .from("saved_items")
      .update({ is_archived: true })
      .eq("id", row.id)
      .select()
      .single();
    expect(archived.data?.is_archived).toBe(true);
    expect((await amy.sb.from("saved_items").delete().eq("id", row.id)).error).toBeNull();
    const gone = await amy.sb.from("saved_items").select("*").eq("id", row.id).maybeSingle();
    expect(gone).toMatchObject({ data: null, error: null });
  });

  it("refuses unsupported types, missing configurations and unknown columns", async () => {
    const bad = await amy.sb
      .from("saved_items")
      .insert({ owner_id: amy.id, type: "poster", title: "x", config: {} })
      .select()
      .single();
    expect(bad.error?.message).toBe("Unsupported Turnaki item type.");
    const noConfig = await amy.sb
      .from("saved_items")
      .insert({ owner_id: amy.id, type: "wheel", title: "x" })
      .select();
    expect(noConfig.error).not.toBeNull();
    const unknown = await amy.sb
      .from("saved_items")
      .insert({ owner_id: amy.id, type: "wheel", config: {}, colour: "red" });
    expect(unknown.error?.code).toBe("PGRST204");
  });

  it("keeps version snapshots per item, newest first", async () => {
    const row = await saveItem(amy, "versioned");
    for (const title of ["v1", "v2"]) {
      const ins = await amy.sb
        .from("item_versions")
        .insert({ item_id: row.id, owner_id: amy.id, title, config: wheelConfig(title) });
      expect(ins.error).toBeNull();
    }
    const { data } = await amy.sb
      .from("item_versions")
      .select("*")
      .eq("item_id", row.id)
      .order("created_at", { ascending: false });
    expect(data!.map((v) => v.title)).toEqual(["v2", "v1"]);
    const foreign = await ben.sb
      .from("item_versions")
      .insert({ item_id: row.id, owner_id: ben.id, title: "x", config: {} });
    expect(foreign.error?.code).toBe("42501");
  });
});

describe("sync_saved_item", () => {
  const sync = (
    a: Account,
    p_id: string,
    p_expected_updated_at: string | null,
    p_title = "synced",
    p_snapshot = false,
  ) =>
    a.sb.rpc("sync_saved_item", {
      p_id,
      p_expected_updated_at,
      p_title,
      p_config: wheelConfig(p_title),
      p_snapshot,
    });

  it("updates when the expected time matches, answers conflict with the current row otherwise", async () => {
    const row = await saveItem(amy, "device copy");
    const ok = await sync(amy, row.id, row.updated_at, "  from device A  ", true);
    expect(ok.error).toBeNull();
    expect(ok.data).toMatchObject({
      status: "ok",
      row: { id: row.id, title: "from device A", config: wheelConfig("  from device A  ") },
    });
    expect(ok.data.row.updated_at > row.updated_at).toBe(true);
    const versions = await amy.sb.from("item_versions").select("title").eq("item_id", row.id);
    expect(versions.data).toEqual([{ title: "from device A" }]);

    const stale = await sync(amy, row.id, row.updated_at, "from device B");
    expect(stale.data).toMatchObject({
      status: "conflict",
      row: { title: "from device A", updated_at: ok.data.row.updated_at },
    });
    const blind = await sync(amy, row.id, null, "");
    expect(blind.data).toMatchObject({ status: "ok", row: { title: "Untitled Turnaki item" } });
  });

  it("never updates or reveals another user's item, and answers missing for deleted ones", async () => {
    const row = await saveItem(amy, "private");
    const theirs = await sync(ben, row.id, row.updated_at, "hijack");
    expect(theirs.data).toEqual({ status: "missing", row: null });
    const still = await amy.sb.from("saved_items").select("title").eq("id", row.id).single();
    expect(still.data?.title).toBe("private");
    await amy.sb.from("saved_items").delete().eq("id", row.id);
    expect((await sync(amy, row.id, row.updated_at)).data).toEqual({
      status: "missing",
      row: null,
    });
    expect(
      (
        await client(server).rpc("sync_saved_item", {
          p_id: row.id,
          p_expected_updated_at: null,
          p_title: "x",
          p_config: {},
          p_snapshot: false,
        })
      ).error,
    ).not.toBeNull();
  });

  it("lets exactly one of two devices win a race on the same expected time", async () => {
    const row = await saveItem(amy, "raced");
    const answers = await Promise.all(
      ["A", "B", "C", "D"].map((d) => sync(amy, row.id, row.updated_at, d)),
    );
    expect(answers.filter((a) => a.data?.status === "ok")).toHaveLength(1);
    expect(answers.filter((a) => a.data?.status === "conflict")).toHaveLength(3);
  });
});

describe("share links", () => {
  const snapshot = {
    type: "wheel",
    version: 1,
    exportedAt: new Date().toISOString(),
    wheel: wheelConfig("shared"),
    includeHistory: false,
    includeDesign: true,
    expiresAt: null,
  };
  const newLink = (a: Account, id: string, extra: Record<string, unknown> = {}) =>
    a.sb
      .from("share_links")
      .insert({
        id,
        item_id: null,
        owner_id: a.id,
        type: "wheel",
        title: "Shared",
        snapshot,
        include_results: false,
        include_design: true,
        allow_remix: true,
        is_public: true,
        expires_at: null,
        ...extra,
      })
      .select()
      .single();

  it("creates links with the caller's id, refusing a duplicate id with 23505", async () => {
    const first = await newLink(amy, "abcdefghij");
    expect(first.error).toBeNull();
    expect(first.data).toMatchObject({ id: "abcdefghij", owner_id: amy.id, is_public: true });
    expect(first.data).not.toHaveProperty("password_hash");
    const dup = await newLink(ben, "abcdefghij");
    expect(dup.error?.code).toBe("23505");
    const mine = await amy.sb
      .from("share_links")
      .select("*")
      .eq("owner_id", amy.id)
      .order("created_at", { ascending: false });
    expect(mine.data?.map((l) => l.id)).toContain("abcdefghij");
    expect((await ben.sb.from("share_links").select("*")).data).toEqual([]);
  });

  it("opens a link for anyone, withholding the snapshot until the password matches", async () => {
    await newLink(amy, "PassWord22");
    expect(
      (
        await amy.sb.rpc("set_share_link_password", {
          p_id: "PassWord22",
          p_password: "open sesame",
        })
      ).error,
    ).toBeNull();
    expect(
      (await ben.sb.rpc("set_share_link_password", { p_id: "PassWord22", p_password: null })).error,
    ).not.toBeNull();
    const visitor = client(server);
    const locked = await visitor.rpc("get_share_link", { p_id: "PassWord22", p_password: null });
    expect(locked.data).toMatchObject({
      password_required: true,
      password_wrong: false,
      snapshot: null,
      title: null,
    });
    // Nor can the table itself be read around the procedure.
    expect((await visitor.from("share_links").select("*").eq("id", "PassWord22")).data).toEqual([]);
    expect((await ben.sb.from("share_links").select("title").eq("id", "PassWord22")).data).toEqual(
      [],
    );
    const wrong = await visitor.rpc("get_share_link", { p_id: "PassWord22", p_password: "nope" });
    expect(wrong.data).toMatchObject({
      password_required: true,
      password_wrong: true,
      snapshot: null,
      title: null,
    });
    const right = await visitor.rpc("get_share_link", {
      p_id: "PassWord22",
      p_password: "open sesame",
    });
    expect(right.data).toMatchObject({ password_wrong: false, snapshot, title: "Shared" });
    expect(JSON.stringify(right.data)).not.toContain("argon2");
    expect(
      (await visitor.rpc("get_share_link", { p_id: "nosuchlink", p_password: null })).data,
    ).toBeNull();
    // Removing the password opens it again.
    await amy.sb.rpc("set_share_link_password", { p_id: "PassWord22", p_password: null });
    expect(
      (await visitor.rpc("get_share_link", { p_id: "PassWord22", p_password: null })).data,
    ).toMatchObject({ snapshot, password_required: false });
  });

  it("limits password guesses", async () => {
    await newLink(amy, "GuessMe234");
    await amy.sb.rpc("set_share_link_password", { p_id: "GuessMe234", p_password: "right" });
    const visitor = client(server);
    const answers = [];
    for (let i = 0; i < 12; i++)
      answers.push(
        await visitor.rpc("get_share_link", { p_id: "GuessMe234", p_password: `guess-${i}` }),
      );
    // Five free guesses, then the guessing address waits longer after each one.
    expect(answers.slice(0, 5).every((a) => a.data?.password_wrong === true)).toBe(true);
    expect(answers[11]!.error).not.toBeNull();
  });

  it("withholds paused and expired snapshots from everyone but the owner", async () => {
    await newLink(amy, "PausedLnk2");
    const paused = await amy.sb
      .from("share_links")
      .update({ is_public: false })
      .eq("id", "PausedLnk2")
      .select()
      .single();
    expect(paused.data?.is_public).toBe(false);
    expect(
      (await client(server).rpc("get_share_link", { p_id: "PausedLnk2", p_password: null })).data,
    ).toMatchObject({ is_public: false, snapshot: null });
    expect(
      (await amy.sb.rpc("get_share_link", { p_id: "PausedLnk2", p_password: null })).data,
    ).toMatchObject({ snapshot });
    await newLink(amy, "ExpiredLn2", { expires_at: "2020-01-01T00:00:00.000Z" });
    expect(
      (await client(server).rpc("get_share_link", { p_id: "ExpiredLn2", p_password: null })).data,
    ).toMatchObject({ snapshot: null, expires_at: "2020-01-01T00:00:00.000000+00:00" });
    expect(
      (await ben.sb.from("share_links").update({ is_public: true }).eq("id", "PausedLnk2").select())
        .data,
    ).toEqual([]);
    expect(
      (await ben.sb.from("share_links").delete().eq("id", "PausedLnk2").select()).data,
    ).toEqual([]);
    expect(
      (await amy.sb.from("share_links").delete().eq("id", "PausedLnk2").select()).data,
    ).toHaveLength(1);
  });
});

describe("profiles, templates and friends", () => {
  it("upserts one's own profile and finds it by user name", async () => {
    const up = await amy.sb
      .from("profiles")
      .upsert(
        { id: amy.id, username: "amy", display_name: "Amy", avatar_url: null, bio: "Hi" },
        { onConflict: "id" },
      )
      .select()
      .single();
    expect(up.error).toBeNull();
    const again = await amy.sb
      .from("profiles")
      .upsert({ id: amy.id, username: "amy", bio: "Hello" }, { onConflict: "id" })
      .select()
      .single();
    expect(again.data).toMatchObject({
      username: "amy",
      display_name: "Amy",
      bio: "Hello",
      showcase_template_ids: [],
    });
    const byName = await client(server)
      .from("profiles")
      .select("*")
      .eq("username", "amy")
      .maybeSingle();
    expect(byName.data?.id).toBe(amy.id);
    expect(
      (await client(server).from("profiles").select("*").eq("username", "nobody").maybeSingle())
        .data,
    ).toBeNull();
    const single = await client(server)
      .from("profiles")
      .select("*")
      .eq("username", "nobody")
      .single();
    expect(single.error?.code).toBe("PGRST116");
    expect(single.status).toBe(406);
    const taken = await ben.sb
      .from("profiles")
      .upsert({ id: ben.id, username: "amy" }, { onConflict: "id" })
      .select()
      .single();
    expect(taken.error?.code).toBe("23505");
    const badName = await ben.sb
      .from("profiles")
      .upsert({ id: ben.id, username: "Not OK!" }, { onConflict: "id" });
    expect(badName.error?.message).toContain("Username must be 3-20");
    const hijack = await ben.sb
      .from("profiles")
      .upsert({ id: amy.id, username: "hijacked" }, { onConflict: "id" });
    expect(hijack.error?.code).toBe("42501");
    const showcase = await amy.sb
      .from("profiles")
      .update({ showcase_template_ids: ["a", "b", "c"] })
      .eq("id", amy.id)
      .select()
      .single();
    expect(showcase.data?.showcase_template_ids).toEqual(["a", "b", "c"]);
    const both = await client(server)
      .from("profiles")
      .select("id, username")
      .in("id", [amy.id, ben.id]);
    expect(both.data).toEqual([{ id: amy.id, username: "amy" }]);
  });

  it("publishes templates for everyone to read, featured first", async () => {
    const pub = await amy.sb
      .from("public_templates")
      .insert({
        type: "wheel",
        title: "Dinner",
        description: "2 entries",
        category: "Community Wheel/Slot",
        config: wheelConfig("Dinner"),
        created_by: amy.id,
        is_featured: false,
      })
      .select()
      .single();
    expect(pub.error).toBeNull();
    const featured = await amy.sb
      .from("public_templates")
      .insert({ type: "wheel", title: "x", config: {}, created_by: amy.id, is_featured: true });
    expect(featured.error?.code).toBe("42501");
    const list = await client(server)
      .from("public_templates")
      .select("*")
      .order("is_featured", { ascending: false })
      .order("updated_at", { ascending: false })
      .limit(200);
    expect(list.data?.map((t) => t.title)).toContain("Dinner");
    const byUser = await client(server)
      .from("public_templates")
      .select("*")
      .eq("created_by", amy.id)
      .order("updated_at", { ascending: false })
      .limit(100);
    expect(byUser.data).toHaveLength(1);
    expect(
      (await ben.sb.from("public_templates").delete().eq("id", pub.data!.id).select()).data,
    ).toEqual([]);
  });

  it("lets only the addressee accept, either party remove, and refuses a second request", async () => {
    const req = await amy.sb
      .from("friendships")
      .insert({ requester: amy.id, addressee: ben.id, status: "accepted" })
      .select()
      .single();
    expect(req.error).toBeNull();
    expect(req.data?.status).toBe("pending");
    const reverse = await ben.sb
      .from("friendships")
      .insert({ requester: ben.id, addressee: amy.id, status: "pending" });
    expect(reverse.error?.code).toBe("23505");
    expect(
      (
        await amy.sb
          .from("friendships")
          .insert({ requester: amy.id, addressee: amy.id, status: "pending" })
      ).error?.message,
    ).toBe("That is you!");
    const selfAccept = await amy.sb
      .from("friendships")
      .update({ status: "accepted", updated_at: new Date().toISOString() })
      .eq("id", req.data!.id)
      .select();
    expect(selfAccept.data).toEqual([]);
    const accept = await ben.sb
      .from("friendships")
      .update({ status: "accepted", updated_at: new Date().toISOString() })
      .eq("id", req.data!.id)
      .select()
      .single();
    expect(accept.data?.status).toBe("accepted");
    const listed = await ben.sb
      .from("friendships")
      .select("*")
      .or(`requester.eq.${ben.id},addressee.eq.${ben.id}`)
      .order("created_at", { ascending: false });
    expect(listed.data).toHaveLength(1);
    const outsider = await signedUp(server, "cal");
    expect((await outsider.sb.from("friendships").select("*")).data).toEqual([]);
    expect(
      (await amy.sb.from("friendships").delete().eq("id", req.data!.id).select()).data,
    ).toHaveLength(1);
  });
});

describe("usage counters", () => {
  it("counts lifetime and the current year, globally and per user, only through bump_usage", async () => {
    const year = String(new Date().getUTCFullYear());
    for (const metric of ["wheel_spin", "wheel_spin", "slot_spin"])
      expect((await amy.sb.rpc("bump_usage", { p_metric: metric })).error).toBeNull();
    expect(
      (await client(server).rpc("bump_usage", { p_metric: "sheet_generate" })).error,
    ).toBeNull();
    expect((await amy.sb.rpc("bump_usage", { p_metric: "hack" })).error).not.toBeNull();
    const global = await client(server)
      .from("usage_counters")
      .select("metric, period, count")
      .neq("metric", `refresh-${Date.now()}`);
    const count = (
      rows: { metric: string; period: string; count: number }[] | null,
      metric: string,
      period: string,
    ) => rows?.find((r) => r.metric === metric && r.period === period)?.count ?? 0;
    expect(count(global.data, "wheel_spin", "lifetime")).toBe(2);
    expect(count(global.data, "wheel_spin", year)).toBe(2);
    expect(count(global.data, "sheet_generate", "lifetime")).toBe(1);
    const mine = await amy.sb
      .from("user_usage_counters")
      .select("metric, period, count")
      .eq("user_id", amy.id);
    expect(count(mine.data, "slot_spin", year)).toBe(1);
    expect(count(mine.data, "sheet_generate", "lifetime")).toBe(0);
    expect(
      (await ben.sb.from("user_usage_counters").select("*").eq("user_id", amy.id)).data,
    ).toEqual([]);
    expect(
      (await amy.sb.from("usage_counters").update({ count: 999 }).eq("metric", "wheel_spin")).error
        ?.code,
    ).toBe("42501");
  });
});
