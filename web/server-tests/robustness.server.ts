// Hostile input, slow clients, CORS, and several servers on one database.
import { connect } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { inject } from "vitest";
import { signedUp, wheelConfig } from "./support/accounts";
import { createDatabase } from "./support/postgres";
import { client, startServer, type RunningServer } from "./support/server";

let server: RunningServer;
beforeAll(async () => {
  server = await startServer({ args: ["--autoconfirm", "--site-url", "https://turnaki.example"] });
});
afterAll(async () => server?.stop());

const rest = (path: string, init: RequestInit = {}) =>
  fetch(`${server.url}/rest/v1/${path}`, {
    ...init,
    headers: { apikey: server.anonKey, ...(init.headers ?? {}) },
  });

describe("bad input", () => {
  it("answers malformed JSON with a clear error", async () => {
    const amy = await signedUp(server);
    for (const body of ["{", "[1,", "null", "\u0000", '{"a":"\\ud800"}x']) {
      const res = await rest("saved_items", {
        method: "POST",
        headers: { authorization: `Bearer ${amy.token}`, "content-type": "application/json" },
        body,
      });
      expect(res.status).toBe(400);
      expect(await res.json()).toHaveProperty("message");
    }
    const auth = await fetch(`${server.url}/auth/v1/signup`, {
      method: "POST",
      headers: { apikey: server.anonKey },
      body: "{{",
    });
    expect(auth.status).toBe(400);
  });

  it("refuses a 100 MB body before reading it", async () => {
    const res = await new Promise<string>((resolve) => {
      const url = new URL(server.url);
      const socket = connect(Number(url.port), url.hostname, () => {
        socket.write(
          `POST /rest/v1/saved_items HTTP/1.1\r\nHost: x\r\napikey: ${server.anonKey}\r\nContent-Type: application/json\r\nContent-Length: ${100 * 1024 * 1024}\r\n\r\n`,
        );
      });
      let data = "";
      socket.on("data", (d) => (data += d.toString()));
      socket.on("close", () => resolve(data));
      socket.on("error", () => resolve(data));
    });
    expect(res.split("\r\n")[0]).toContain("413");
  });

  it("refuses a million filter terms and oversized queries", async () => {
    const many = Array.from({ length: 2000 }, (_, i) => `id=eq.${i}`).join("&");
    const res = await rest(`saved_items?${many}`);
    expect([400, 413, 431]).toContain(res.status);
    const list = `id=in.(${Array.from({ length: 1000 }, (_, i) => i).join(",")})`;
    expect((await rest(`profiles?${list}`)).status).toBe(400);
  });

  it("treats SQL in every parameter as plain values or refuses it", async () => {
    const amy = await signedUp(server);
    await amy.sb
      .from("saved_items")
      .insert({ owner_id: amy.id, type: "wheel", title: "keep", config: wheelConfig("keep") });
    const evil = [
      "' OR '1'='1",
      "x'); DROP TABLE saved_items;--",
      "1; DELETE FROM users",
      '"); --',
    ];
    for (const e of evil) {
      expect((await amy.sb.from("saved_items").select("*").eq("title", e)).data).toEqual([]);
      const listed = await amy.sb.from("saved_items").select("*").in("id", [e, "x"]);
      expect(listed.data ?? []).toEqual([]);
      expect(listed.status).toBeLessThan(500);
      expect(
        (await amy.sb.from("saved_items").select("*").or(`title.eq.${e},id.eq.${e}`)).error?.code ??
          "ok",
      ).not.toBe("XX000");
      const col = await rest(`saved_items?${encodeURIComponent(e)}=eq.1`, {
        headers: { authorization: `Bearer ${amy.token}` },
      });
      expect(col.status).toBe(400);
      const sel = await rest(`saved_items?select=${encodeURIComponent(e)}`, {
        headers: { authorization: `Bearer ${amy.token}` },
      });
      expect(sel.status).toBe(400);
      const ord = await rest(`saved_items?order=${encodeURIComponent(e)}`, {
        headers: { authorization: `Bearer ${amy.token}` },
      });
      expect(ord.status).toBe(400);
      expect(
        (
          await amy.sb.rpc("sync_saved_item", {
            p_id: e,
            p_expected_updated_at: e,
            p_title: e,
            p_config: {},
            p_snapshot: false,
          })
        ).data,
      ).toEqual({ status: "missing", row: null });
      expect(
        (await client(server).rpc("get_share_link", { p_id: e, p_password: e })).data,
      ).toBeNull();
    }
    const still = await amy.sb.from("saved_items").select("title");
    expect(still.data).toEqual([{ title: "keep" }]);
  });

  it("keeps serving others while slow clients never finish their requests", async () => {
    const url = new URL(server.url);
    const slow = Array.from({ length: 20 }, () => {
      const s = connect(Number(url.port), url.hostname, () =>
        s.write("POST /rest/v1/saved_items HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{"),
      );
      s.on("error", () => undefined);
      return s;
    });
    const started = Date.now();
    const res = await fetch(`${server.url}/rest/v1/profiles?select=id&limit=1`, {
      headers: { apikey: server.anonKey },
    });
    expect(res.status).toBe(200);
    expect(Date.now() - started).toBeLessThan(5000);
    for (const s of slow) s.destroy();
  });
});

describe("CORS", () => {
  it("answers exactly the allowed origins", async () => {
    const preflight = (origin: string) =>
      fetch(`${server.url}/rest/v1/saved_items`, {
        method: "OPTIONS",
        headers: {
          origin,
          "access-control-request-method": "POST",
          "access-control-request-headers": "apikey, authorization, content-type, prefer",
        },
      });
    for (const origin of [
      "https://turnaki.example",
      "turnaki://turnaki.localhost",
      "http://127.0.0.1:5173",
      "http://localhost:4173",
    ]) {
      const res = await preflight(origin);
      expect(res.headers.get("access-control-allow-origin"), origin).toBe(origin);
      expect(res.headers.get("access-control-allow-headers")).toContain("prefer");
    }
    for (const origin of [
      "https://evil.example",
      "https://turnaki.example.evil.example",
      "http://127.0.0.1.evil.example",
      "null",
    ]) {
      const res = await preflight(origin);
      expect(res.headers.get("access-control-allow-origin"), origin).toBeNull();
    }
    const get = await fetch(`${server.url}/rest/v1/profiles?select=id`, {
      headers: { apikey: server.anonKey, origin: "https://evil.example" },
    });
    expect(get.headers.get("access-control-allow-origin")).toBeNull();
  });
});

describe("several servers on one PostgreSQL database", () => {
  const pg = inject("pgUrl");
  it.skipIf(!pg)("agree on accounts, rows, rotation and rate limits", async () => {
    const database = createDatabase(pg);
    const secret = "a-shared-secret-for-both-servers-0123456789";
    const one = await startServer({
      database,
      env: { TURNAKI_JWT_SECRET: secret },
      args: ["--autoconfirm"],
    });
    const two = await startServer({
      database,
      env: { TURNAKI_JWT_SECRET: secret },
      args: ["--autoconfirm"],
    });
    try {
      expect(one.anonKey).toBe(two.anonKey);
      const amy = await signedUp(one, "two-servers");
      const viaTwo = client(two);
      const signIn = await viaTwo.auth.signInWithPassword({
        email: amy.email,
        password: "secret-pass",
      });
      expect(signIn.error).toBeNull();
      const row = await amy.sb
        .from("saved_items")
        .insert({ owner_id: amy.id, type: "wheel", title: "shared", config: {} })
        .select()
        .single();
      const seen = await viaTwo.from("saved_items").select("id, title");
      expect(seen.data).toEqual([{ id: row.data!.id, title: "shared" }]);
      // A refresh token used on one server is spent on the other.
      const refresh = (await viaTwo.auth.getSession()).data.session!.refresh_token;
      const body = JSON.stringify({ refresh_token: refresh });
      const headers = { apikey: one.anonKey, "content-type": "application/json" };
      expect(
        (
          await fetch(`${one.url}/auth/v1/token?grant_type=refresh_token`, {
            method: "POST",
            headers,
            body,
          })
        ).status,
      ).toBe(200);
      expect(
        (
          await fetch(`${two.url}/auth/v1/token?grant_type=refresh_token`, {
            method: "POST",
            headers,
            body,
          })
        ).status,
      ).toBe(400);
      // Conditional updates through both servers at once: one winner.
      const answers = await Promise.all(
        [one, two, one, two].map((s, i) =>
          fetch(`${s.url}/rest/v1/rpc/sync_saved_item`, {
            method: "POST",
            headers: {
              apikey: s.anonKey,
              authorization: `Bearer ${amy.token}`,
              "content-type": "application/json",
            },
            body: JSON.stringify({
              p_id: row.data!.id,
              p_expected_updated_at: row.data!.updated_at,
              p_title: `d${i}`,
              p_config: {},
              p_snapshot: false,
            }),
          }).then((r) => r.json() as Promise<{ status: string }>),
        ),
      );
      expect(answers.filter((a) => a.status === "ok")).toHaveLength(1);
    } finally {
      await one.stop();
      await two.stop();
    }
  });
});
