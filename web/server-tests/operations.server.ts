// What an operator runs and watches: request ids, the access log, metrics, backups, migrate,
// the admin command and the site's security headers, against real servers.
import { spawn, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
  cpSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, inject, test } from "vitest";
import { createDatabase } from "./support/postgres";
import {
  DATABASE_KIND,
  SERVER_BIN,
  client,
  readMail,
  serviceClient,
  startServer,
  uniqueEmail,
  type RunningServer,
} from "./support/server";
import { signedUp } from "./support/accounts";

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.listen(0, "127.0.0.1", () => {
      const address = s.address();
      s.close(() => resolve(typeof address === "object" && address ? address.port : 0));
    });
    s.on("error", reject);
  });
}

/** Runs `turnaki-server ARGS` against the same database as `server`. */
function cli(server: RunningServer, ...args: string[]) {
  const db = server.database ? ["--database", server.database] : [];
  const out = spawnSync(SERVER_BIN, [...args, "--data", server.dataDir, ...db], {
    encoding: "utf8",
    env: { ...process.env, TURNAKI_ACCESS_LOG: "off" },
  });
  return { status: out.status, stdout: out.stdout, stderr: out.stderr };
}

const headers = (server: RunningServer, token?: string) => ({
  apikey: server.anonKey,
  ...(token ? { authorization: `Bearer ${token}` } : {}),
});

describe(`request ids, access log and metrics (${DATABASE_KIND()})`, () => {
  let server: RunningServer;
  let log: string;
  let metricsUrl: string;
  beforeAll(async () => {
    log = join(mkdtempSync(join(tmpdir(), "turnaki-log-")), "access.log");
    const port = await freePort();
    metricsUrl = `http://127.0.0.1:${port}/metrics`;
    server = await startServer({
      args: ["--autoconfirm", "--access-log", log, "--metrics-listen", `127.0.0.1:${port}`],
    });
  });
  afterAll(() => server?.stop());

  test.each([
    ["a sane id is kept", "req-42.a:b_c", "req-42.a:b_c"],
    ["a hostile id is replaced", 'x" injected=1', /^[0-9a-f]{32}$/],
    ["an overlong id is replaced", "a".repeat(129), /^[0-9a-f]{32}$/],
    ["a missing id is generated", undefined, /^[0-9a-f]{32}$/],
  ])("X-Request-Id: %s", async (_name, sent, expected) => {
    const res = await fetch(`${server.url}/health`, {
      headers: sent === undefined ? {} : { "x-request-id": sent },
    });
    const id = res.headers.get("x-request-id") ?? "";
    if (typeof expected === "string") expect(id).toBe(expected);
    else expect(id).toMatch(expected);
    // Also on errors and on refusals before any handler.
    const missing = await fetch(`${server.url}/rest/v1/saved_items`);
    expect(missing.status).toBe(401);
    expect(missing.headers.get("x-request-id")).toMatch(/^[0-9a-f]{32}$|^req-42/);
  });

  test("one access-log line per request: id, method, path without secrets, status, duration, user", async () => {
    const user = await signedUp(server, "logged");
    const res = await fetch(
      `${server.url}/auth/v1/user?apikey=${server.anonKey}&access_token=tok-123&Code=abc&refresh_token=r1`,
      { headers: { ...headers(server, user.token), "x-request-id": "trace-1" } },
    );
    expect(res.status).toBe(200);
    await fetch(`${server.url}/auth/v1/verify?token=secret-token&type=signup&redirect_to=x`);
    const lines = readFileSync(log, "utf8").trim().split("\n");
    const line = lines.find((l) => l.includes(" id=trace-1 "));
    expect(line).toMatch(
      /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d+\+00:00 id=trace-1 method=GET path="\/auth\/v1\/user\?apikey=\[redacted\]&access_token=\[redacted\]&Code=\[redacted\]&refresh_token=\[redacted\]" status=200 ms=\d+\.\d\d user=[0-9a-f-]{36} remote=127\.0\.0\.1$/,
    );
    expect(line).toContain(`user=${user.id}`);
    const text = lines.join("\n");
    for (const secret of [server.anonKey, user.token, "tok-123", "secret-token", "r1&", "=abc"])
      expect(text).not.toContain(secret);
    expect(text).toContain('path="/auth/v1/verify?token=[redacted]&type=signup&redirect_to=x"');
  });

  test("metrics on their own listener, in the Prometheus text format", async () => {
    const email = uniqueEmail("limited");
    // The e-mail limit allows five mails per address in its window.
    const statuses: number[] = [];
    for (let i = 0; i < 6; i++) {
      const r = await fetch(`${server.url}/auth/v1/recover`, {
        method: "POST",
        headers: { ...headers(server), "content-type": "application/json" },
        body: JSON.stringify({ email }),
      });
      statuses.push(r.status);
    }
    expect(statuses).toEqual([200, 200, 200, 200, 200, 429]);

    const res = await fetch(metricsUrl);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toContain("text/plain; version=0.0.4");
    const text = await res.text();
    const value = (series: string) => {
      const line = text.split("\n").find((l) => l.startsWith(`${series} `));
      return line === undefined ? undefined : Number(line.slice(series.length + 1));
    };
    expect(
      value('turnaki_http_requests_total{route="/auth/v1/recover",method="POST",status="200"}'),
    ).toBeGreaterThanOrEqual(5);
    expect(
      value('turnaki_http_requests_total{route="/auth/v1/recover",method="POST",status="429"}'),
    ).toBeGreaterThanOrEqual(1);
    expect(value('turnaki_rate_limit_refusals_total{limit="mail"}')).toBeGreaterThanOrEqual(1);
    // Histograms: cumulative buckets ending in +Inf equal to the count.
    const inf = value(
      'turnaki_http_request_duration_seconds_bucket{route="/auth/v1/recover",le="+Inf"}',
    );
    expect(inf).toBe(
      value('turnaki_http_request_duration_seconds_count{route="/auth/v1/recover"}'),
    );
    expect(value("turnaki_db_statement_duration_seconds_count")).toBeGreaterThan(0);
    expect(value("turnaki_http_open_connections")).toBeGreaterThanOrEqual(0);
    // Ids never become labels: one route for every table row address.
    expect(text).not.toMatch(/route="[^"]*[0-9a-f]{8}-[0-9a-f]{4}/);
    // Not on the public listener.
    const publicMetrics = await fetch(`${server.url}/metrics`);
    expect(publicMetrics.status).toBe(404);
    expect(await publicMetrics.text()).not.toContain("turnaki_http_requests_total");
  });
});

describe(`backup and migrate (${DATABASE_KIND()})`, () => {
  test("migrate applies the schema without serving, and says when nothing is left", async () => {
    const dataDir = mkdtempSync(join(tmpdir(), "turnaki-migrate-"));
    const pg = inject("pgUrl");
    const database = pg ? createDatabase(pg) : undefined;
    try {
      const fresh = { dataDir, database } as unknown as RunningServer;
      const first = cli(fresh, "migrate");
      expect(first.status, first.stderr).toBe(0);
      expect(first.stdout).toMatch(/schema at version [1-9]\d* \(was 0\)/);
      expect(cli(fresh, "migrate").stdout).toMatch(/nothing to apply/);
      // A server started on the migrated database serves its tables at once.
      const server = await startServer({ dataDir, database, args: ["--access-log", "off"] });
      try {
        const { error } = await serviceClient(server).from("saved_items").select("id").limit(1);
        expect(error).toBeNull();
      } finally {
        await server.stop();
      }
    } finally {
      rmSync(dataDir, { recursive: true, force: true });
    }
  });

  test("a backup taken during writes is a sound database holding every acknowledged row", async () => {
    const server = await startServer({ args: ["--autoconfirm", "--access-log", "off"] });
    const out = join(mkdtempSync(join(tmpdir(), "turnaki-backup-")), "copy.db");
    try {
      if (server.database) {
        const refused = cli(server, "backup", out);
        expect(refused.status).toBe(2);
        expect(refused.stderr).toContain("pg_dump");
        return;
      }
      const writers = await Promise.all([0, 1, 2, 3].map((i) => signedUp(server, `writer${i}`)));
      const acknowledged = writers.map(() => [] as string[]);
      let running = true;
      const writing = writers.map(async (w, i) => {
        for (let n = 0; running; n++) {
          const id = `w${i}-${String(n).padStart(5, "0")}`;
          const { error } = await w.sb.from("saved_items").insert({
            owner_id: w.id,
            type: "wheel",
            title: id,
            config: { entries: Array.from({ length: 50 }, (_, k) => `entry ${k}`) },
          });
          if (error) throw new Error(error.message);
          acknowledged[i]!.push(id);
        }
      });
      while (acknowledged.some((a) => a.length < 20)) await new Promise((r) => setTimeout(r, 20));
      const before = acknowledged.map((a) => [...a]);
      const backup = await new Promise<{ code: number | null; stderr: string }>((resolve) => {
        const child = spawn(SERVER_BIN, ["backup", "--data", server.dataDir, out]);
        let stderr = "";
        child.stderr.on("data", (d: Buffer) => (stderr += d.toString()));
        child.on("exit", (code) => resolve({ code, stderr }));
      });
      running = false;
      await Promise.all(writing);
      expect(backup.code, backup.stderr).toBe(0);
      expect(existsSync(`${out}.partial`)).toBe(false);

      const sql = (q: string) => spawnSync("sqlite3", [out, q], { encoding: "utf8" }).stdout.trim();
      expect(sql("PRAGMA integrity_check")).toBe("ok");
      // Rows are told apart by title (the server chooses their ids).
      const copied = new Set(sql("SELECT title FROM saved_items").split("\n"));
      for (const ids of before) for (const id of ids) expect(copied.has(id)).toBe(true);
      // A snapshot: each writer's rows in the copy are an unbroken run from its first.
      for (let i = 0; i < writers.length; i++) {
        const mine = [...copied].filter((id) => id.startsWith(`w${i}-`)).sort();
        expect(mine).toEqual(acknowledged[i]!.slice(0, mine.length));
      }

      // The copy restores: a server started on it serves the same rows.
      const restoredDir = mkdtempSync(join(tmpdir(), "turnaki-restored-"));
      mkdirSync(restoredDir, { recursive: true });
      cpSync(out, join(restoredDir, "turnaki.db"));
      cpSync(join(server.dataDir, "secrets.json"), join(restoredDir, "secrets.json"));
      const restored = await startServer({ dataDir: restoredDir, args: ["--access-log", "off"] });
      try {
        const { count } = await serviceClient(restored)
          .from("saved_items")
          .select("id", { count: "exact", head: true });
        expect(count).toBe(copied.size);
      } finally {
        await restored.stop();
        rmSync(restoredDir, { recursive: true, force: true });
      }
      // An existing file is never overwritten.
      expect(cli(server, "backup", out).status).toBe(1);
    } finally {
      await server.stop();
      rmSync(out, { force: true });
    }
  });
});

describe(`turnaki-server admin (${DATABASE_KIND()})`, () => {
  let server: RunningServer;
  beforeAll(async () => {
    server = await startServer({ args: ["--access-log", "off"] });
  });
  afterAll(() => server?.stop());

  const signIn = (email: string) =>
    client(server).auth.signInWithPassword({ email, password: "secret-pass" });

  test("find, confirm, ban, unban and delete an account", async () => {
    const email = uniqueEmail("managed");
    const { data } = await client(server).auth.signUp({ email, password: "secret-pass" });
    const id = data.user!.id;

    const found = cli(server, "admin", "users", email.slice(0, 12).toUpperCase());
    expect(found.status, found.stderr).toBe(0);
    const row = found.stdout.split("\n").find((l) => l.includes(email));
    expect(row).toMatch(new RegExp(`^${id}\\s+${email.replace(/[.]/g, "\\.")}\\s+-\\s+-\\s`));
    expect((await signIn(email)).error?.code).toBe("email_not_confirmed");

    expect(cli(server, "admin", "confirm", email).status).toBe(0);
    const session = await signIn(email);
    expect(session.error).toBeNull();

    const banned = cli(server, "admin", "ban", id, "3");
    expect(banned.status, banned.stderr).toBe(0);
    expect(banned.stdout).toContain(`${email} banned until`);
    expect((await signIn(email)).error?.code).toBe("user_banned");
    // The sessions ended: the refresh token no longer works either.
    const refresh = await fetch(`${server.url}/auth/v1/token?grant_type=refresh_token`, {
      method: "POST",
      headers: { apikey: server.anonKey, "content-type": "application/json" },
      body: JSON.stringify({ refresh_token: session.data.session!.refresh_token }),
    });
    expect(refresh.status).toBe(400);
    expect(cli(server, "admin", "user", email).stdout).toMatch(/sessions 0,/);

    expect(cli(server, "admin", "unban", email).status).toBe(0);
    expect((await signIn(email)).error).toBeNull();

    expect(cli(server, "admin", "delete", email).status).toBe(0);
    const gone = cli(server, "admin", "user", email);
    expect(gone.status).toBe(1);
    expect(gone.stderr).toContain(`no account ${email}`);
    expect((await signIn(email)).error?.code).toBe("invalid_credentials");
  });

  test("resend mails a fresh sign-in link; limits are listed and cleared", async () => {
    const email = uniqueEmail("resend");
    await client(server).auth.signUp({ email, password: "secret-pass" });
    const mailsBefore = readMail(server.dataDir).filter((m) => m.to === email).length;
    const sent = cli(server, "admin", "resend", email);
    expect(sent.status, sent.stderr).toBe(0);
    const mails = readMail(server.dataDir).filter((m) => m.to === email);
    expect(mails.length).toBe(mailsBefore + 1);
    expect(mails.at(-1)!.links[0]).toContain("/auth/v1/verify?token=");

    for (let i = 0; i < 6; i++) await client(server).auth.resetPasswordForEmail(email);
    expect((await client(server).auth.resetPasswordForEmail(email)).error?.status).toBe(429);
    const limits = cli(server, "admin", "limits", email);
    expect(limits.stdout).toMatch(
      new RegExp(`mail:${email.replace(/[.]/g, "\\.")}\\s+\\S+\\s+\\d+`),
    );
    expect(cli(server, "admin", "clear-limit", `mail:${email}`).stdout).toContain("1 rate-limit");
    expect((await client(server).auth.resetPasswordForEmail(email)).error).toBeNull();
    expect(cli(server, "admin", "clear-limit", "mail:nobody@example.com").status).toBe(1);
  });

  test("feature and unfeature a public template", async () => {
    const { data, error } = await serviceClient(server)
      .from("public_templates")
      .insert({ type: "wheel", title: "Operator pick", config: { entries: [] } })
      .select("id")
      .single();
    expect(error).toBeNull();
    const templateId = (data as { id: string }).id;
    const featured = async () =>
      (await client(server).from("public_templates").select("is_featured").eq("id", templateId))
        .data?.[0]?.is_featured;
    expect(Boolean(await featured())).toBe(false);
    expect(cli(server, "admin", "feature", templateId).status).toBe(0);
    expect(Boolean(await featured())).toBe(true);
    expect(cli(server, "admin", "templates", "operator").stdout).toMatch(
      new RegExp(`^${templateId}\\s+wheel\\s+yes\\s+Operator pick`, "m"),
    );
    expect(cli(server, "admin", "unfeature", templateId).status).toBe(0);
    expect(Boolean(await featured())).toBe(false);
    expect(cli(server, "admin", "feature", "no-such-template").status).toBe(1);
  });

  test("usage errors exit with a message, not a crash", () => {
    expect(cli(server, "admin").status).toBe(2);
    expect(cli(server, "admin", "help").stdout).toContain("clear-limit BUCKET|all");
    const unknown = cli(server, "admin", "explode");
    expect(unknown.status).toBe(1);
    expect(unknown.stderr).toContain("unknown admin command: explode");
    expect(cli(server, "admin", "ban", "x@example.com", "-3").status).not.toBe(0);
  });
});

describe("security headers", () => {
  const inline = "window.__boot = 1;";
  let site: string;
  beforeAll(() => {
    site = mkdtempSync(join(tmpdir(), "turnaki-csp-site-"));
    writeFileSync(
      join(site, "index.html"),
      `<!doctype html><script>${inline}</script><script type="module" src="/a.js"></script>`,
    );
  });
  afterAll(() => rmSync(site, { recursive: true, force: true }));

  test("the site's pages: a content policy with its inline script's digest, framing only for embeds", async () => {
    const server = await startServer({
      args: ["--site", site, "--access-log", "off", "--public-url", "http://127.0.0.1:9/"],
    });
    try {
      const digest = createHash("sha256").update(inline).digest("base64");
      const page = await fetch(`${server.url}/wheelspin`);
      const csp = page.headers.get("content-security-policy") ?? "";
      const directive = (name: string) =>
        csp
          .split(";")
          .map((d) => d.trim())
          .find((d) => d.startsWith(`${name} `));
      expect(directive("script-src")).toBe(`script-src 'self' 'sha256-${digest}'`);
      expect(directive("connect-src")).toBe(
        "connect-src 'self' http://127.0.0.1:9 ws://127.0.0.1:9",
      );
      expect(directive("frame-ancestors")).toBe("frame-ancestors 'none'");
      expect(directive("object-src")).toBe("object-src 'none'");
      expect(page.headers.get("x-frame-options")).toBe("DENY");
      expect(page.headers.get("x-content-type-options")).toBe("nosniff");
      expect(page.headers.get("referrer-policy")).toBe("strict-origin-when-cross-origin");
      expect(page.headers.get("strict-transport-security")).toBeNull();

      for (const path of ["/embed/abc", "/fr/embed/abc/more"]) {
        const embed = await fetch(`${server.url}${path}`);
        expect(embed.headers.get("content-security-policy")).toContain("frame-ancestors *");
        expect(embed.headers.get("x-frame-options")).toBeNull();
      }
      for (const path of ["/embedded", "/x/embed"]) {
        const page2 = await fetch(`${server.url}${path}`);
        expect(page2.headers.get("content-security-policy")).toContain("frame-ancestors 'none'");
      }
      // The API is not a page: no page policy, but never sniffed.
      const api = await fetch(`${server.url}/rest/v1/saved_items`);
      expect(api.headers.get("content-security-policy")).toBeNull();
      expect(api.headers.get("x-content-type-options")).toBe("nosniff");
    } finally {
      await server.stop();
    }
  });

  test("HSTS only when the public address is HTTPS", async () => {
    const server = await startServer({
      args: ["--site", site, "--access-log", "off", "--public-url", "https://turnaki.example"],
    });
    try {
      for (const path of ["/", "/health"]) {
        const res = await fetch(`${server.url}${path}`);
        expect(res.headers.get("strict-transport-security")).toBe(
          "max-age=31536000; includeSubDomains",
        );
      }
      const csp = (await fetch(`${server.url}/`)).headers.get("content-security-policy");
      expect(csp).toContain("connect-src 'self' https://turnaki.example wss://turnaki.example;");
    } finally {
      await server.stop();
    }
  });
});
