// Avatars, account deletion, the spreadsheet fallback, media search and the served web site.
import { createServer, type Server } from "node:http";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signedUp, wheelConfig } from "./support/accounts";
import { client, serviceClient, startServer, type RunningServer } from "./support/server";

// The smallest JPEG header the server's image check accepts, followed by filler.
const JPEG = new Uint8Array([0xff, 0xd8, 0xff, 0xe0, ...new Array<number>(200).fill(7)]);

let upstream: Server;
let upstreamUrl = "";
const upstreamHits: string[] = [];
let server: RunningServer;
let site: string;

beforeAll(async () => {
  upstream = createServer((req, res) => {
    upstreamHits.push(req.url ?? "");
    if (req.url?.includes("/d/privateSheetId0001/")) {
      res.writeHead(200, { "content-type": "text/html" }).end("<html>sign in</html>");
    } else if (req.url?.includes("/d/hugeSheetId000001/")) {
      res.writeHead(200, { "content-type": "text/csv" }).end("x".repeat(6 * 1024 * 1024));
    } else {
      res.writeHead(200, { "content-type": "text/csv" }).end("Names\nAmy\nBen\n");
    }
  });
  await new Promise<void>((r) => upstream.listen(0, "127.0.0.1", r));
  const address = upstream.address();
  upstreamUrl = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}`;
  site = mkdtempSync(join(tmpdir(), "turnaki-site-"));
  mkdirSync(join(site, "assets"));
  mkdirSync(join(site, "about"));
  writeFileSync(join(site, "index.html"), "<!doctype html><title>app</title>");
  writeFileSync(join(site, "assets", "index-abc123.js"), "console.log(1)");
  writeFileSync(join(site, "about", "index.html"), "<!doctype html><title>about</title>");
  server = await startServer({
    args: ["--autoconfirm", "--sheets-base", upstreamUrl, "--site", site],
  });
});
afterAll(async () => {
  await server?.stop();
  upstream?.close();
});

describe("avatars", () => {
  it("uploads into one's own folder only, serves it publicly with cache headers", async () => {
    const amy = await signedUp(server, "amy");
    const path = `${amy.id}/avatar.jpg`;
    const blob = new Blob([JPEG], { type: "image/jpeg" });
    const first = await amy.sb.storage
      .from("avatars")
      .upload(path, blob, { upsert: true, cacheControl: "3600", contentType: "image/jpeg" });
    expect(first.error).toBeNull();
    const replaced = await amy.sb.storage
      .from("avatars")
      .upload(path, blob, { upsert: true, cacheControl: "3600" });
    expect(replaced.error).toBeNull();
    const url = amy.sb.storage.from("avatars").getPublicUrl(path).data.publicUrl;
    const res = await fetch(url);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toBe("image/jpeg");
    expect(res.headers.get("cache-control")).toBe("public, max-age=3600");
    expect(new Uint8Array(await res.arrayBuffer())).toEqual(JPEG);
    const etag = res.headers.get("etag")!;
    expect((await fetch(url, { headers: { "if-none-match": etag } })).status).toBe(304);
    expect((await fetch(url, { method: "HEAD" })).headers.get("content-length")).toBe(
      String(JPEG.length),
    );

    const ben = await signedUp(server, "ben");
    const intrude = await ben.sb.storage.from("avatars").upload(path, blob, { upsert: true });
    expect(intrude.error).not.toBeNull();
    const notImage = await amy.sb.storage
      .from("avatars")
      .upload(`${amy.id}/x.jpg`, new Blob(["<script>"], { type: "image/jpeg" }), { upsert: true });
    expect(notImage.error).not.toBeNull();
    const tooBig = new Uint8Array(3 * 1024 * 1024);
    tooBig.set(JPEG.subarray(0, 4));
    expect(
      (
        await amy.sb.storage
          .from("avatars")
          .upload(`${amy.id}/big.jpg`, new Blob([tooBig]), { upsert: true })
      ).error,
    ).not.toBeNull();
    expect(
      (await client(server).storage.from("avatars").upload(`${amy.id}/anon.jpg`, blob)).error,
    ).not.toBeNull();
  });
});

describe("account deletion", () => {
  it("deletes the user with every row and file, only with the user's own live token", async () => {
    const amy = await signedUp(server, "gone");
    const keep = await signedUp(server, "keeper");
    const item = await amy.sb
      .from("saved_items")
      .insert({ owner_id: amy.id, type: "wheel", title: "w", config: wheelConfig("w") })
      .select()
      .single();
    await amy.sb
      .from("item_versions")
      .insert({ item_id: item.data!.id, owner_id: amy.id, title: "v", config: {} });
    await amy.sb
      .from("share_links")
      .insert({ id: "DeleteMe22", owner_id: amy.id, type: "wheel", title: "s", snapshot: {} });
    await amy.sb.from("profiles").upsert({ id: amy.id, username: "goner" });
    await amy.sb
      .from("friendships")
      .insert({ requester: amy.id, addressee: keep.id, status: "pending" });
    await amy.sb
      .from("public_templates")
      .insert({ type: "wheel", title: "t", config: {}, created_by: amy.id });
    await amy.sb.rpc("bump_usage", { p_metric: "wheel_spin" });
    await amy.sb.storage
      .from("avatars")
      .upload(`${amy.id}/avatar.jpg`, new Blob([JPEG]), { upsert: true });

    const refused = await fetch(`${server.url}/api/delete-account`, {
      method: "POST",
      headers: { authorization: "Bearer junk" },
    });
    expect(refused.status).toBe(401);
    expect(await refused.json()).toHaveProperty("error");

    const res = await fetch(`${server.url}/api/delete-account`, {
      method: "POST",
      headers: { authorization: `Bearer ${amy.token}`, "content-type": "application/json" },
    });
    expect(res.status).toBe(200);
    const admin = serviceClient(server);
    for (const [table, column] of [
      ["saved_items", "owner_id"],
      ["item_versions", "owner_id"],
      ["share_links", "owner_id"],
      ["profiles", "id"],
      ["public_templates", "created_by"],
      ["friendships", "requester"],
      ["user_usage_counters", "user_id"],
    ] as const) {
      const { data, error } = await admin.from(table).select("*").eq(column, amy.id);
      expect(error).toBeNull();
      expect(data, table).toEqual([]);
    }
    expect(
      (await fetch(`${server.url}/storage/v1/object/public/avatars/${amy.id}/avatar.jpg`)).status,
    ).toBe(404);
    expect((await admin.auth.admin.getUserById(amy.id)).data.user).toBeNull();
    expect(
      (await amy.sb.auth.signInWithPassword({ email: amy.email, password: "secret-pass" })).error,
    ).not.toBeNull();
    expect((await keep.sb.auth.getUser()).data.user?.id).toBe(keep.id);
  });
});

describe("the web site's endpoints", () => {
  const sheets = (url: string) => fetch(`${server.url}/api/sheets?url=${encodeURIComponent(url)}`);

  it("fetches a sheet's CSV from the configured service, built from the id alone", async () => {
    const res = await sheets(
      "https://docs.google.com/spreadsheets/d/publicSheetId00001/export?format=csv&gid=42",
    );
    expect(res.status).toBe(200);
    expect(await res.text()).toBe("Names\nAmy\nBen\n");
    expect(upstreamHits.at(-1)).toBe("/spreadsheets/d/publicSheetId00001/export?format=csv&gid=42");
    const published = await sheets(
      "https://docs.google.com/spreadsheets/d/e/2PACX-publishedId0001/pub?output=csv",
    );
    expect(published.status).toBe(200);
    expect(upstreamHits.at(-1)).toBe("/spreadsheets/d/e/2PACX-publishedId0001/pub?output=csv");
  });

  it("answers private, too large and foreign addresses with the statuses the client maps", async () => {
    expect(
      (await sheets("https://docs.google.com/spreadsheets/d/privateSheetId0001/export?format=csv"))
        .status,
    ).toBe(403);
    expect(
      (await sheets("https://docs.google.com/spreadsheets/d/hugeSheetId000001/export?format=csv"))
        .status,
    ).toBe(413);
    const before = upstreamHits.length;
    for (const bad of [
      "http://127.0.0.1:1/secret",
      "https://docs.google.com.evil.example/spreadsheets/d/abcdefghijkl/export?format=csv",
      "https://docs.google.com/spreadsheets/d/../../admin/export?format=csv",
      "file:///etc/passwd",
    ])
      expect((await sheets(bad)).status).toBe(400);
    expect(upstreamHits.length).toBe(before);
  });

  it("reports media search as not configured", async () => {
    const caps = await (await fetch(`${server.url}/api/media?capabilities=1`)).json();
    expect(caps.image).toMatchObject({
      curated: true,
      pexels: false,
      unsplash: false,
      openverse: false,
    });
    expect(caps.audio).toMatchObject({ openverse: false, mixkit: false });
    expect(
      (await fetch(`${server.url}/api/media?kind=image&provider=openverse&query=x`)).status,
    ).toBe(503);
  });

  it("serves the build with the single-page fallback and long caching for hashed assets", async () => {
    const page = await fetch(`${server.url}/wheelspin`);
    expect(page.status).toBe(200);
    expect(await page.text()).toContain("<title>app</title>");
    expect(page.headers.get("cache-control")).toBe("no-cache");
    const asset = await fetch(`${server.url}/assets/index-abc123.js`);
    expect(asset.headers.get("content-type")).toContain("text/javascript");
    expect(asset.headers.get("cache-control")).toBe("public, max-age=31536000, immutable");
    expect((await fetch(`${server.url}/assets/missing-1.js`)).status).toBe(404);
    expect(await (await fetch(`${server.url}/fr/about`)).text()).toContain("<title>about</title>");
    expect(await (await fetch(`${server.url}/%E0%A4%A`)).text()).toContain("<title>app</title>");
    const escape = await fetch(`${server.url}/..%2F..%2F..%2Fetc%2Fpasswd`);
    expect(await escape.text()).not.toContain("root:");
  });
});
