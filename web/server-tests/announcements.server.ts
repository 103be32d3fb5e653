// Announced draws against a real turnaki-server: the owner's steps, the checks on a posted record,
// and that nothing of an announcement can be changed or deleted afterwards.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  DOMAINS,
  fromHex,
  inputDigest,
  recordedWinners,
  sha256,
  toHex,
  winnersLines,
  type DrawEntry,
} from "../engine";
import { signedUp, type Account } from "./support/accounts";
import { DATABASE_KIND, startServer, type RunningServer } from "./support/server";

const entries: DrawEntry[] = [
  { id: "a", text: "Amy", enabled: true },
  { id: "b", text: "Ben", enabled: true },
  { id: "c", text: "Cleo", enabled: true },
];
const options = { weighted: false, winnerCount: 1, allowRepeats: false };
const digest = inputDigest(DOMAINS.winners, winnersLines(entries, options));

let server: RunningServer;
const dataDir = mkdtempSync(join(tmpdir(), "turnaki-announce-"));
let owner: Account;
let stranger: Account;

async function call(
  path: string,
  init: { method?: string; token?: string; body?: unknown; raw?: string } = {},
) {
  const res = await fetch(`${server.url}${path}`, {
    method: init.method ?? (init.body === undefined && init.raw === undefined ? "GET" : "POST"),
    headers: {
      "content-type": "application/json",
      ...(init.token ? { authorization: `Bearer ${init.token}` } : {}),
    },
    body: init.raw ?? (init.body === undefined ? undefined : JSON.stringify(init.body)),
  });
  const text = await res.text();
  return { status: res.status, body: text ? (JSON.parse(text) as Record<string, unknown>) : {} };
}

async function announce(extra: Record<string, unknown> = {}) {
  const res = await call("/api/announcements", {
    token: owner.token,
    body: {
      domain: DOMAINS.winners,
      inputDigest: digest,
      winnerCount: 1,
      entries,
      options,
      ...extra,
    },
  });
  expect(res.status, JSON.stringify(res.body)).toBe(201);
  return res.body as { id: string; commitment: string; announcedAt: string };
}

async function revealAndDraw(id: string) {
  const revealed = await call(`/api/announcements/${id}/reveal`, { token: owner.token, body: {} });
  expect(revealed.status).toBe(200);
  const witness = fromHex(revealed.body.witness as string)!;
  return recordedWinners(witness, entries, options, "committed");
}

beforeAll(async () => {
  server = await startServer({ dataDir, args: ["--autoconfirm"] });
  owner = await signedUp(server, "organiser");
  stranger = await signedUp(server, "stranger");
});
afterAll(async () => {
  await server?.stop();
  rmSync(dataDir, { recursive: true, force: true });
});

// A statement straight into the server's database, past every interface: what the database
// itself allows.
function sqlDirect(statement: string): { ok: boolean; output: string } {
  try {
    const output = server.database
      ? execFileSync(
          "psql",
          ["-X", "-q", "-v", "ON_ERROR_STOP=1", server.database, "-c", statement],
          {
            encoding: "utf8",
            stdio: ["ignore", "pipe", "pipe"],
          },
        )
      : execFileSync("sqlite3", [join(dataDir, "turnaki.db"), statement], {
          encoding: "utf8",
          stdio: ["ignore", "pipe", "pipe"],
        });
    return { ok: true, output };
  } catch (e) {
    return { ok: false, output: String((e as { stderr?: string }).stderr ?? e) };
  }
}

describe(`announced draws (${DATABASE_KIND()})`, () => {
  it("publishes a commitment, reveals its witness once, and accepts the record that replays", async () => {
    const { id, commitment } = await announce({ plannedAt: "2027-01-01T18:00:00Z" });
    expect(id).toMatch(/^[2-9a-zA-Z]{12}$/);
    const before = await call(`/api/announcements/${id}`);
    expect(before.status).toBe(200);
    expect(before.body).toMatchObject({
      id,
      domain: DOMAINS.winners,
      inputDigest: digest,
      winnerCount: 1,
      commitment,
      revealedAt: null,
      cancelledAt: null,
      entries,
    });
    expect(before.body.plannedAt).toMatch(/^2027-01-01T18:00:00/);
    expect(before.body).not.toHaveProperty("witness");
    expect(JSON.stringify(before.body)).not.toMatch(/owner/);

    const drawn = await revealAndDraw(id);
    expect(toHex(sha256(fromHex(drawn.record.witness)!))).toBe(commitment);
    // A second reveal gives the same witness and time, never a new one.
    const first = await call(`/api/announcements/${id}/reveal`, { token: owner.token, body: {} });
    const again = await call(`/api/announcements/${id}/reveal`, { token: owner.token, body: {} });
    expect(again.body).toEqual(first.body);
    expect(again.body.witness).toBe(drawn.record.witness);

    const inputs = { entries, options };
    const posted = await call(`/api/announcements/${id}/record`, {
      token: owner.token,
      body: { record: drawn.record, inputs },
    });
    expect(posted.status, JSON.stringify(posted.body)).toBe(200);
    const after = await call(`/api/announcements/${id}`);
    expect(after.body.record).toEqual(drawn.record);
    expect(after.body.inputs).toEqual(inputs);
    // The record cannot be replaced, and a published draw cannot be cancelled.
    const replaced = await call(`/api/announcements/${id}/record`, {
      token: owner.token,
      body: { record: drawn.record, inputs },
    });
    expect(replaced.status).toBe(409);
    expect(
      (await call(`/api/announcements/${id}/cancel`, { token: owner.token, body: {} })).status,
    ).toBe(409);
  });

  it("refuses a record drawn with another witness, a foreign or forged one, and a receipt claim", async () => {
    const { id } = await announce();
    const drawn = await revealAndDraw(id);
    const inputs = { entries, options };
    const other = recordedWinners(new Uint8Array(32).fill(7), entries, options, "committed").record;
    const forgedOutcome = {
      ...drawn.record,
      outcome: [entries.find((e) => e.id !== drawn.record.outcome[0])!.id],
    };
    const cases: [string, unknown][] = [
      ["another witness", { record: other, inputs }],
      [
        "another witness, this commitment",
        { record: { ...other, commitment: drawn.record.commitment }, inputs },
      ],
      ["a forged outcome", { record: forgedOutcome, inputs }],
      ["a receipt claim", { record: { ...drawn.record, assurance: "receipt" }, inputs }],
      ["edited inputs", { record: drawn.record, inputs: { entries: entries.slice(1), options } }],
      ["no inputs", { record: drawn.record }],
      ["not a record", { record: { hello: 1 }, inputs }],
    ];
    for (const [name, body] of cases) {
      const res = await call(`/api/announcements/${id}/record`, { token: owner.token, body });
      expect(res.status, name).toBe(422);
      expect(res.body.error, name).toEqual(expect.any(String));
    }
    expect((await call(`/api/announcements/${id}`)).body).not.toHaveProperty("record");
  });

  it("lets only the signed-in owner act, and refuses bad announcements", async () => {
    const { id } = await announce();
    for (const step of ["reveal", "record", "cancel"]) {
      expect(
        (await call(`/api/announcements/${id}/${step}`, { token: stranger.token, body: {} }))
          .status,
      ).toBe(403);
      expect((await call(`/api/announcements/${id}/${step}`, { body: {} })).status).toBe(401);
    }
    expect((await call(`/api/announcements/${id}`)).body).toMatchObject({ revealedAt: null });
    expect((await call("/api/announcements/ZZZZZZZZZZZZ")).status).toBe(404);
    expect((await call("/api/announcements/../../etc")).status).toBe(404);

    const bad: [string, Record<string, unknown>][] = [
      ["no entries", { domain: DOMAINS.winners, inputDigest: digest, winnerCount: 1, entries: [] }],
      [
        "entries of another digest",
        { domain: DOMAINS.winners, inputDigest: "0".repeat(64), winnerCount: 1, entries, options },
      ],
      ["unknown domain", { domain: "turnaki/winners/v9", inputDigest: digest, winnerCount: 1 }],
      ["digest not hex", { domain: DOMAINS.winners, inputDigest: "zz", winnerCount: 1 }],
      ["winner count 0", { domain: DOMAINS.winners, inputDigest: digest, winnerCount: 0 }],
      ["winner count 1.5", { domain: DOMAINS.winners, inputDigest: digest, winnerCount: 1.5 }],
      [
        "planned at nonsense",
        { domain: DOMAINS.winners, inputDigest: digest, winnerCount: 1, plannedAt: "soon" },
      ],
    ];
    for (const [name, body] of bad) {
      const res = await call("/api/announcements", { token: owner.token, body });
      expect(res.status, name).toBe(400);
      expect(res.body.error, name).toEqual(expect.any(String));
    }
    expect((await call("/api/announcements", { token: owner.token, raw: "[[[[" })).status).toBe(
      400,
    );
    const anonymous = await call("/api/announcements", {
      body: { domain: DOMAINS.winners, inputDigest: digest, winnerCount: 1 },
    });
    expect(anonymous.status).toBe(401);
  });

  it("keeps a cancelled draw visible with its time, and never reveals its witness", async () => {
    const { id } = await announce();
    const cancelled = await call(`/api/announcements/${id}/cancel`, {
      token: owner.token,
      body: {},
    });
    expect(cancelled.status).toBe(200);
    const again = await call(`/api/announcements/${id}/cancel`, { token: owner.token, body: {} });
    expect(again.body.cancelledAt).toBe(cancelled.body.cancelledAt);
    expect(
      (await call(`/api/announcements/${id}/reveal`, { token: owner.token, body: {} })).status,
    ).toBe(409);
    const shown = await call(`/api/announcements/${id}`);
    expect(shown.body.cancelledAt).toBe(cancelled.body.cancelledAt);
    expect(shown.body).not.toHaveProperty("witness");
  });

  it("survives a restart and cannot be deleted or changed through any REST path", async () => {
    const { id, commitment } = await announce();
    const headers = {
      apikey: server.serviceKey,
      authorization: `Bearer ${server.serviceKey}`,
      "content-type": "application/json",
    };
    const rest = `${server.url}/rest/v1/announcements`;
    const attempts: [string, string, string?][] = [
      ["DELETE", `${rest}?id=eq.${id}`],
      ["PATCH", `${rest}?id=eq.${id}`, JSON.stringify({ commitment: "0".repeat(64) })],
      ["POST", rest, JSON.stringify({ id: "x", commitment: "0".repeat(64) })],
      ["GET", `${rest}?select=witness`],
      ["DELETE", `${server.url}/api/announcements/${id}`],
      ["PATCH", `${server.url}/api/announcements/${id}`, "{}"],
      ["PUT", `${server.url}/api/announcements/${id}`, "{}"],
    ];
    for (const [method, url, body] of attempts) {
      for (const auth of [
        headers,
        { ...headers, authorization: `Bearer ${owner.token}`, apikey: server.anonKey },
      ]) {
        const res = await fetch(url, { method, headers: auth, body });
        expect(res.status, `${method} ${url}`).toBeGreaterThanOrEqual(400);
        expect(await res.text()).not.toContain('"witness"');
      }
    }
    // The database itself refuses: no delete, no change to an announced field, no second reveal.
    const refused = [
      `DELETE FROM announcements WHERE id = '${id}'`,
      `UPDATE announcements SET commitment = '${"0".repeat(64)}' WHERE id = '${id}'`,
      `UPDATE announcements SET entries = '[]' WHERE id = '${id}'`,
      `UPDATE announcements SET record = '{}' WHERE id = '${id}'`,
    ];
    for (const statement of refused) {
      const res = sqlDirect(statement);
      expect(res.ok, statement).toBe(false);
      expect(res.output, statement).toMatch(/never deleted|cannot be changed/);
    }
    expect(sqlDirect(`UPDATE announcements SET cancelled_at = 'x' WHERE id = '${id}'`).ok).toBe(
      true,
    );
    const second = sqlDirect(`UPDATE announcements SET cancelled_at = 'y' WHERE id = '${id}'`);
    expect(second.ok).toBe(false);
    if (server.database) expect(sqlDirect("TRUNCATE announcements").ok).toBe(false);

    // Deleting the owner's account leaves the public announcement in place.
    const gone = await fetch(`${server.url}/api/delete-account`, {
      method: "POST",
      headers: { authorization: `Bearer ${owner.token}` },
    });
    expect(gone.status).toBe(200);

    await server.stop();
    server = await startServer({ dataDir, database: server.database, args: ["--autoconfirm"] });
    const after = await call(`/api/announcements/${id}`);
    expect(after.status).toBe(200);
    expect(after.body).toMatchObject({ id, commitment, revealedAt: null, cancelledAt: "x" });
    owner = await signedUp(server, "organiser");
  });
});
