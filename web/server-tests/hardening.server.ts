// Hostile clients: each case here once stopped or locked out other people.
import { spawnSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { connect, type Socket } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signedUp, wheelConfig } from "./support/accounts";
import { jsonHeaders, send } from "./support/addressed";
import {
  readMail,
  SERVER_BIN,
  startServer,
  uniqueEmail,
  type RunningServer,
} from "./support/server";

let server: RunningServer;
beforeAll(async () => {
  server = await startServer({ args: ["--autoconfirm"] });
});
afterAll(async () => server?.stop());

const nested = (depth: number) => "[".repeat(depth) + "]".repeat(depth);

describe("deeply nested JSON", () => {
  it("refuses it with a clear 400 on every path and keeps serving", async () => {
    const amy = await signedUp(server, "deep");
    const deep = nested(100_000);
    const item = (config: string) => `{"type":"wheel","title":"t","config":{"a":${config}}}`;
    const cases: [string, string, string][] = [
      ["POST", "/rest/v1/saved_items", item(deep)],
      ["POST", "/rest/v1/saved_items", `[${item(deep)}]`],
      ["PATCH", "/rest/v1/saved_items?id=eq.x", `{"config":{"a":${deep}}}`],
      ["POST", "/rest/v1/rpc/sync_saved_item", `{"p_id":"x","p_config":{"a":${deep}}}`],
      ["POST", "/auth/v1/signup", `{"email":"a@example.com","data":${deep}}`],
      ["PUT", "/auth/v1/user", `{"data":${deep}}`],
      ["POST", "/api/media", deep],
    ];
    for (const [method, path, body] of cases) {
      for (const type of ["application/json", ""]) {
        const headers = jsonHeaders(server.anonKey, amy.token);
        if (!type) delete headers["content-type"];
        const res = await send(`${server.url}${path}`, { method, headers, body });
        expect(res.status, `${method} ${path} ${type}`).toBe(400);
        expect(res.text, path).toMatch(/nested deeper than 256/);
      }
    }
    // Ordinary nesting still saves, and the server is still up for everyone.
    const { error } = await amy.sb
      .from("saved_items")
      .insert({ type: "wheel", title: "ok", config: { a: JSON.parse(nested(100)) } });
    expect(error).toBeNull();
    expect((await fetch(`${server.url}/health`)).status).toBe(200);
  });
});

describe("password guessing", () => {
  it("slows the guesser's address, never the owner signing in elsewhere", async () => {
    const owner = await signedUp(server, "guessed");
    const guesses = [];
    for (let i = 0; i < 30; i += 1) {
      guesses.push(
        (
          await send(`${server.url}/auth/v1/token?grant_type=password`, {
            method: "POST",
            headers: jsonHeaders(server.anonKey),
            body: JSON.stringify({ email: owner.email, password: `wrong-${i}` }),
          })
        ).status,
      );
    }
    expect(guesses.slice(0, 5)).toEqual([400, 400, 400, 400, 400]);
    expect(guesses.slice(-20).every((s) => s === 429)).toBe(true);
    const rightful = await send(`${server.url}/auth/v1/token?grant_type=password`, {
      method: "POST",
      headers: jsonHeaders(server.anonKey),
      body: JSON.stringify({ email: owner.email, password: "secret-pass" }),
      from: "127.0.0.2",
    });
    expect(rightful.status).toBe(200);
  });

  it("does the same for share-link passwords", async () => {
    const owner = await signedUp(server, "linked");
    const id = `pw${Date.now().toString(36)}`;
    await owner.sb
      .from("share_links")
      .insert({ id, type: "wheel", title: "p", snapshot: { secret: true }, is_public: true });
    await owner.sb.rpc("set_share_link_password", { p_id: id, p_password: "open-sesame" });
    const ask = (password: string, from: string) =>
      send(`${server.url}/rest/v1/rpc/get_share_link`, {
        method: "POST",
        headers: jsonHeaders(server.anonKey),
        body: JSON.stringify({ p_id: id, p_password: password }),
        from,
      });
    const statuses = [];
    for (let i = 0; i < 12; i += 1) statuses.push((await ask(`guess-${i}`, "127.0.0.1")).status);
    expect(statuses.slice(0, 5)).toEqual([200, 200, 200, 200, 200]);
    expect(statuses.at(-1)).toBe(429);
    const right = await ask("open-sesame", "127.0.0.3");
    expect(right.status).toBe(200);
    expect(right.json<{ snapshot: unknown }>().snapshot).toEqual({ secret: true });
  });
});

describe("sign-up limits", () => {
  it("count e-mail links that make accounts like sign-ups, per address and in all", async () => {
    const limited = await startServer({
      args: ["--signups-per-address", "3", "--signups-per-hour", "5"],
    });
    try {
      const existing = uniqueEmail("existing");
      const otp = (email: string, from: string) =>
        send(`${limited.url}/auth/v1/otp`, {
          method: "POST",
          headers: jsonHeaders(limited.anonKey),
          body: JSON.stringify({ email, create_user: true }),
          from,
        });
      const signup = (from: string) =>
        send(`${limited.url}/auth/v1/signup`, {
          method: "POST",
          headers: jsonHeaders(limited.anonKey),
          body: JSON.stringify({ email: uniqueEmail("su"), password: "secret-pass" }),
          from,
        });
      expect((await otp(existing, "127.0.0.1")).status).toBe(200);
      expect((await signup("127.0.0.1")).status).toBe(200);
      expect((await otp(uniqueEmail("o"), "127.0.0.1")).status).toBe(200);
      // The address has made three accounts.
      expect((await otp(uniqueEmail("o"), "127.0.0.1")).status).toBe(429);
      expect((await signup("127.0.0.1")).status).toBe(429);
      // A link for an account that exists is no sign-up.
      expect((await otp(existing, "127.0.0.1")).status).toBe(200);
      // Another address makes the last two of the hour's five.
      expect((await otp(uniqueEmail("o"), "127.0.0.2")).status).toBe(200);
      expect((await signup("127.0.0.2")).status).toBe(200);
      expect((await otp(uniqueEmail("o"), "127.0.0.2")).status).toBe(429);
      // Mail went out only for what was accepted: four links and two sign-up confirmations.
      expect(readMail(limited.dataDir)).toHaveLength(6);
    } finally {
      await limited.stop();
    }
  });
});

describe("connections", () => {
  it("caps idle connections per address while other clients are served", async () => {
    const capped = await startServer({ args: ["--connections-per-address", "40"] });
    const sockets: Socket[] = [];
    try {
      const url = new URL(capped.url);
      let closed = 0;
      const allShed = new Promise<void>((resolve) => {
        for (let i = 0; i < 300; i += 1) {
          const s = connect({ port: Number(url.port), host: url.hostname });
          s.on("error", () => undefined);
          s.on("close", () => {
            closed += 1;
            if (closed === 260) resolve();
          });
          sockets.push(s);
        }
      });
      const deadline = new Promise<void>((resolve) => setTimeout(resolve, 15_000));
      await Promise.race([allShed, deadline]);
      expect(closed).toBeGreaterThanOrEqual(260);
      const other = await send(`${capped.url}/health`, { from: "127.0.0.2" });
      expect(other.status).toBe(200);
      // The capped address gets its room back as soon as its idle connections go.
      for (const s of sockets) s.destroy();
      await expect.poll(async () => (await send(`${capped.url}/health`)).status).toBe(200);
    } finally {
      for (const s of sockets) s.destroy();
      await capped.stop();
    }
  });
});

describe("sign-out", () => {
  it("ends access tokens for tables, procedures and storage at once", async () => {
    const amy = await signedUp(server, "out");
    const headers = { apikey: server.anonKey, authorization: `Bearer ${amy.token}` };
    const probes = [
      () => fetch(`${server.url}/rest/v1/saved_items?select=id`, { headers }),
      () =>
        fetch(`${server.url}/rest/v1/rpc/sync_saved_item`, {
          method: "POST",
          headers: { ...headers, "content-type": "application/json" },
          body: JSON.stringify({ p_id: "x", p_config: {} }),
        }),
      () =>
        fetch(`${server.url}/storage/v1/object/avatars/${amy.id}/a.png`, {
          method: "POST",
          headers: { ...headers, "content-type": "image/png" },
          body: new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]),
        }),
    ];
    for (const probe of probes) expect((await probe()).status).not.toBe(401);
    expect((await amy.sb.auth.signOut()).error).toBeNull();
    for (const probe of probes) expect((await probe()).status).toBe(401);
  });
});

describe("loopback origins", () => {
  it("are trusted in development and refused on a public deployment unless set", async () => {
    const preflight = (s: RunningServer) =>
      fetch(`${s.url}/rest/v1/saved_items`, {
        method: "OPTIONS",
        headers: { origin: "http://127.0.0.1:5173", "access-control-request-method": "POST" },
      }).then((r) => r.headers.get("access-control-allow-origin"));
    expect(await preflight(server)).toBe("http://127.0.0.1:5173");
    for (const [args, allowed] of [
      [[], null],
      [["--loopback-origins", "on"], "http://127.0.0.1:5173"],
    ] as const) {
      const deployed = await startServer({
        args: ["--public-url", "https://turnaki.example", ...args],
      });
      try {
        expect(await preflight(deployed), args.join(" ")).toBe(allowed);
      } finally {
        await deployed.stop();
      }
    }
  });
});

describe("reverse proxies", () => {
  const signups = (s: RunningServer, header: Record<string, string>) =>
    send(`${s.url}/auth/v1/signup`, {
      method: "POST",
      headers: { ...jsonHeaders(s.anonKey), ...header },
      body: JSON.stringify({ email: uniqueEmail("px"), password: "secret-pass" }),
    }).then((r) => r.status);

  it("give each client its own limits only when the proxy is trusted", async () => {
    const proxied = await startServer({
      args: ["--trusted-proxy", "127.0.0.0/8", "--signups-per-address", "2"],
    });
    const direct = await startServer({ args: ["--signups-per-address", "2"] });
    try {
      const a = { "x-forwarded-for": "198.51.100.7, 203.0.113.1" };
      const b = { forwarded: 'for="[2001:db8::5]:4711";proto=https' };
      expect([await signups(proxied, a), await signups(proxied, a)]).toEqual([200, 200]);
      expect(await signups(proxied, a)).toBe(429);
      expect(await signups(proxied, b)).toBe(200);
      // Without a trusted proxy the header is the client's own claim and changes nothing.
      expect(await signups(direct, { "x-forwarded-for": "203.0.113.8" })).toBe(200);
      expect(await signups(direct, { "x-forwarded-for": "203.0.113.9" })).toBe(200);
      expect(await signups(direct, { "x-forwarded-for": "203.0.113.10" })).toBe(429);
    } finally {
      await proxied.stop();
      await direct.stop();
    }
  });
});

describe("keys", () => {
  it("prints the keys the servers accept, or says why it cannot", async () => {
    const secret = "a-secret-from-the-environment-0123456789abcdef";
    const dataDir = mkdtempSync(join(tmpdir(), "turnaki-keys-"));
    const running = await startServer({ dataDir, env: { TURNAKI_JWT_SECRET: secret } });
    try {
      const keys = (env: Record<string, string>) =>
        spawnSync(SERVER_BIN, ["keys", "--data", dataDir], {
          encoding: "utf8",
          env: { ...process.env, TURNAKI_JWT_SECRET: "", ...env },
        });
      const without = keys({});
      expect(without.status).toBe(1);
      expect(without.stderr).toMatch(/TURNAKI_JWT_SECRET/);
      expect(keys({ TURNAKI_JWT_SECRET: `${secret}-other` }).status).toBe(1);
      const withSecret = keys({ TURNAKI_JWT_SECRET: secret });
      expect(withSecret.status).toBe(0);
      const anon = /^anon=(.+)$/m.exec(withSecret.stdout)?.[1] ?? "";
      const res = await fetch(`${running.url}/rest/v1/profiles?select=id&limit=1`, {
        headers: { apikey: anon },
      });
      expect(res.status).toBe(200);
    } finally {
      await running.stop();
    }
  });
});

describe("account quotas", () => {
  it("refuse rows and bytes past the account's quota with a clear error", async () => {
    const limited = await startServer({
      args: ["--autoconfirm", "--quota-rows", "5", "--quota-bytes", "20000"],
    });
    try {
      const amy = await signedUp(limited, "quota");
      const ben = await signedUp(limited, "quota");
      const row = (title: string, size = 10) => ({
        type: "wheel",
        title,
        config: { ...wheelConfig(title), pad: "x".repeat(size) },
      });
      const four = await amy.sb
        .from("saved_items")
        .insert([row("1"), row("2"), row("3"), row("4")])
        .select("id");
      expect(four.error).toBeNull();
      // Too large a batch is refused whole.
      const big = await amy.sb.from("saved_items").insert([row("5", 19_600)]);
      expect(big.error?.code).toBe("53400");
      expect(big.error?.message).toMatch(/quota/i);
      expect((await amy.sb.from("saved_items").insert(row("5"))).error).toBeNull();
      const sixth = await amy.sb.from("saved_items").insert(row("6"));
      expect(sixth.error?.code).toBe("53400");
      expect(sixth.status).toBe(413);
      const grown = await amy.sb.rpc("sync_saved_item", {
        p_id: four.data![0]!.id,
        p_expected_updated_at: null,
        p_title: "grown",
        p_config: row("grown", 30_000).config,
        p_snapshot: false,
      });
      expect(grown.error?.code).toBe("53400");
      expect((await amy.sb.from("saved_items").select("id")).data).toHaveLength(5);
      // Others are not affected, and deleting makes room.
      expect((await ben.sb.from("saved_items").insert(row("ben"))).error).toBeNull();
      await amy.sb.from("saved_items").delete().eq("id", four.data![0]!.id);
      expect((await amy.sb.from("saved_items").insert(row("6"))).error).toBeNull();
    } finally {
      await limited.stop();
    }
  });
});
