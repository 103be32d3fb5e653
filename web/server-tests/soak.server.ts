// A short soak: fifty clients at once, one of them hostile. Every acknowledged write must be
// there at the end, and the hostile client must be refused without hurting the others.
import { connect, type Socket } from "node:net";
import { afterAll, beforeAll, expect, it } from "vitest";
import { signedUp, wheelConfig, type Account } from "./support/accounts";
import { jsonHeaders, send } from "./support/addressed";
import { serviceClient, startServer, type RunningServer } from "./support/server";

const HONEST = 49;
const ROUNDS = 60;

let server: RunningServer;
beforeAll(async () => {
  server = await startServer({ args: ["--autoconfirm", "--signups-per-address", "200"] });
});
afterAll(async () => server?.stop());

interface Written {
  title: string;
}

async function honest(a: Account, n: number, written: Map<string, Written>, errors: string[]) {
  let last: { id: string; updated_at: string } | undefined;
  const fail = (what: string, e: unknown) => errors.push(`client ${n} ${what}: ${String(e)}`);
  for (let i = 0; i < ROUNDS; i += 1) {
    const title = `c${n}-${i}`;
    switch (i % 6) {
      case 0: {
        const { data, error } = await a.sb
          .from("saved_items")
          .insert({ type: "wheel", title, config: wheelConfig(title) })
          .select("id, updated_at")
          .single();
        if (error) fail("insert", error.message);
        else {
          last = data;
          written.set(data.id, { title });
        }
        break;
      }
      case 1: {
        if (!last) break;
        const { data, error } = await a.sb.rpc("sync_saved_item", {
          p_id: last.id,
          p_expected_updated_at: last.updated_at,
          p_title: title,
          p_config: wheelConfig(title),
          p_snapshot: i % 12 === 1,
        });
        const answer = data as { status: string; row: { updated_at: string } } | null;
        if (error || answer?.status !== "ok") fail("sync", error?.message ?? answer?.status);
        else {
          last = { id: last.id, updated_at: answer.row.updated_at };
          written.set(last.id, { title });
        }
        break;
      }
      case 2: {
        const { data, error } = await a.sb.from("saved_items").select("id, title");
        if (error) fail("list", error.message);
        // Reads see every write acknowledged so far.
        else if (data.length !== written.size) fail("list", `${data.length} of ${written.size}`);
        break;
      }
      case 3: {
        if (!last) break;
        const { data, error } = await a.sb
          .from("saved_items")
          .update({ title })
          .eq("id", last.id)
          .select("id, updated_at")
          .single();
        if (error) fail("update", error.message);
        else {
          last = data;
          written.set(data.id, { title });
        }
        break;
      }
      case 4: {
        const { error } = await a.sb.rpc("bump_usage", { p_metric: "wheel_spin" });
        if (error) fail("usage", error.message);
        break;
      }
      default: {
        const { error } = await a.sb.from("profiles").select("id").limit(5);
        if (error) fail("profiles", error.message);
      }
    }
  }
}

// From two addresses of its own: idle connections from one, nesting bombs and password guesses
// from the other, until told to stop.
async function hostile(victim: Account, stop: { done: boolean }) {
  const from = "127.0.0.10";
  const url = new URL(server.url);
  const refused = { attempts: 0, refused: 0 };
  const sockets = new Set<Socket>();
  // Idle connections past its cap, opened again soon after the server drops them.
  const idle = () => {
    if (stop.done) return;
    const s = connect({ port: Number(url.port), host: url.hostname, localAddress: "127.0.0.9" });
    s.on("error", () => undefined);
    s.on("close", () => {
      sockets.delete(s);
      setTimeout(idle, 50);
    });
    sockets.add(s);
  };
  for (let i = 0; i < 300; i += 1) idle();
  const deep = "[".repeat(200_000) + "]".repeat(200_000);
  // Each attempt is refused one way or another: the connection is dropped at the address's
  // cap, the nesting is refused, or the guessing address is made to wait.
  const attempt = async (path: string, headers: Record<string, string>, body: string) => {
    refused.attempts += 1;
    const res = await send(`${server.url}${path}`, { method: "POST", headers, body, from }).catch(
      () => undefined,
    );
    if (!res || res.status === 400 || res.status === 429) refused.refused += 1;
  };
  while (!stop.done) {
    await attempt(
      "/rest/v1/saved_items",
      jsonHeaders(server.anonKey, victim.token),
      `{"type":"wheel","config":${deep}}`,
    );
    await attempt(
      "/auth/v1/token?grant_type=password",
      jsonHeaders(server.anonKey),
      JSON.stringify({ email: victim.email, password: `guess-${refused.attempts}` }),
    );
  }
  for (const s of sockets) s.destroy();
  return refused;
}

it("loses no acknowledged write while a hostile client attacks", { timeout: 300_000 }, async () => {
  const accounts: Account[] = [];
  for (let n = 0; n < HONEST; n += 1) accounts.push(await signedUp(server, `soak${n}`));
  const written = accounts.map(() => new Map<string, Written>());
  const errors: string[] = [];
  const stop = { done: false };
  const attack = hostile(accounts[0]!, stop);
  await Promise.all(accounts.map((a, n) => honest(a, n, written[n]!, errors)));
  stop.done = true;
  const refused = await attack;

  expect(errors).toEqual([]);
  const { data, error } = await serviceClient(server)
    .from("saved_items")
    .select("id, owner_id, title")
    .in(
      "owner_id",
      accounts.map((a) => a.id),
    );
  expect(error).toBeNull();
  const stored = new Map(data!.map((r) => [r.id as string, r]));
  accounts.forEach((a, n) => {
    for (const [id, w] of written[n]!) {
      expect(stored.get(id), `client ${n} ${id}`).toMatchObject({ owner_id: a.id, title: w.title });
    }
  });
  expect(stored.size).toBe(written.reduce((sum, m) => sum + m.size, 0));
  // Everything the hostile client tried was refused, and the account it attacked is still the
  // owner's to sign in to.
  expect(refused.attempts).toBeGreaterThan(0);
  expect(refused.refused).toBe(refused.attempts);
  const owner = await accounts[0]!.sb.auth.signInWithPassword({
    email: accounts[0]!.email,
    password: "secret-pass",
  });
  expect(owner.error).toBeNull();
});
