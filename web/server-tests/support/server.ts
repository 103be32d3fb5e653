// Starts real turnaki-server processes for the backend tests and reads their mail folder.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { inject } from "vitest";
import { createDatabase } from "./postgres";

export const SERVER_BIN =
  process.env.TURNAKI_SERVER ?? resolve(import.meta.dirname, "../../../build/bin/turnaki-server");

export interface RunningServer {
  readonly url: string;
  readonly database: string | undefined;
  readonly anonKey: string;
  readonly serviceKey: string;
  readonly dataDir: string;
  readonly process: ChildProcess;
  stop(): Promise<void>;
}

export interface ServerOptions {
  readonly database?: string;
  readonly dataDir?: string;
  readonly args?: readonly string[];
  readonly env?: Readonly<Record<string, string>>;
}

export function readKeys(
  dataDir: string,
  env: Record<string, string> = {},
): { anon: string; service: string } {
  const out = spawnSync(SERVER_BIN, ["keys", "--data", dataDir], {
    encoding: "utf8",
    env: { ...process.env, ...env },
  });
  if (out.status !== 0) throw new Error(`turnaki-server keys failed: ${out.stderr}`);
  const line = (name: string) =>
    out.stdout
      .split("\n")
      .find((l) => l.startsWith(`${name}=`))
      ?.slice(name.length + 1);
  const anon = line("anon");
  const service = line("service");
  if (!anon || !service) throw new Error(`unexpected keys output: ${out.stdout}`);
  return { anon, service };
}

export async function startServer(options: ServerOptions = {}): Promise<RunningServer> {
  const dataDir = options.dataDir ?? mkdtempSync(join(tmpdir(), "turnaki-server-"));
  const env = { ...options.env };
  const args = ["--data", dataDir, "--listen", "127.0.0.1:0", ...(options.args ?? [])];
  const pg = inject("pgUrl");
  const database = options.database ?? (pg ? createDatabase(pg) : undefined);
  if (database) args.push("--database", database);
  const child = spawn(SERVER_BIN, args, {
    env: { ...process.env, ...env },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr?.on("data", (d: Buffer) => (stderr += d.toString()));
  const url = await new Promise<string>((resolvePromise, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error(`server did not start: ${stderr}`)), 20_000);
    child.stdout?.on("data", (d: Buffer) => {
      out += d.toString();
      const m = /listening on (http:\/\/[0-9.]+:\d+)/.exec(out);
      if (m?.[1] && out.includes("ready in")) {
        clearTimeout(timer);
        resolvePromise(m[1]);
      }
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`server exited with ${code}: ${stderr}`));
    });
  });
  const keys = readKeys(dataDir, env);
  return {
    url,
    database,
    anonKey: keys.anon,
    serviceKey: keys.service,
    dataDir,
    process: child,
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((r) => child.once("exit", r));
      child.kill("SIGTERM");
      await exited;
      if (!options.dataDir) rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// Node 20 has no WebSocket; realtime channels are not used by these tests, so the client gets a
// transport that refuses to connect.
class NoWebSocket {
  constructor() {
    throw new Error("realtime is not used in the backend tests");
  }
}
const realtime = { transport: NoWebSocket as unknown as typeof WebSocket };

/** The database kind the suite runs on, for test names. */
export const DATABASE_KIND = () => (inject("pgUrl") ? "PostgreSQL" : "SQLite");

/** A client as the web site makes it, with an in-memory session store. */
export function client(
  server: { url: string; anonKey: string },
  flowType: "implicit" | "pkce" = "implicit",
): SupabaseClient {
  const memory = new Map<string, string>();
  return createClient(server.url, server.anonKey, {
    realtime,
    auth: {
      flowType,
      persistSession: true,
      autoRefreshToken: false,
      detectSessionInUrl: false,
      storage: {
        getItem: (k) => memory.get(k) ?? null,
        setItem: (k, v) => void memory.set(k, v),
        removeItem: (k) => void memory.delete(k),
      },
    },
  });
}

export function serviceClient(server: RunningServer): SupabaseClient {
  return createClient(server.url, server.serviceKey, {
    realtime,
    auth: { persistSession: false, autoRefreshToken: false },
  });
}

export interface Mail {
  readonly to: string;
  readonly subject: string;
  readonly body: string;
  readonly links: readonly string[];
}

export function readMail(dataDir: string): Mail[] {
  const dir = join(dataDir, "mail");
  if (!existsSync(dir)) return [];
  const names = readdirSync(dir)
    .filter((n) => n.endsWith(".eml") && !n.startsWith("."))
    .sort();
  return names.map((name) => {
    const text = readFileSync(join(dir, name), "utf8");
    const [head = "", ...rest] = text.split("\r\n\r\n");
    const header = (h: string) => new RegExp(`^${h}: (.*)$`, "m").exec(head)?.[1]?.trim() ?? "";
    const body = rest.join("\r\n\r\n");
    return {
      to: header("To"),
      subject: header("Subject"),
      body,
      links: body.match(/https?:\/\/\S+/g) ?? [],
    };
  });
}

/** The newest link mailed to an address. */
export function lastLink(dataDir: string, to: string): string {
  const mails = readMail(dataDir).filter((m) => m.to === to);
  const link = mails.at(-1)?.links[0];
  if (!link) throw new Error(`no mail with a link for ${to}`);
  return link;
}

/** Follows an e-mail link as a browser would and returns where it lands. */
export async function openLink(link: string): Promise<URL> {
  const res = await fetch(link, { redirect: "manual" });
  const location = res.headers.get("location");
  if (!location) throw new Error(`link did not redirect (status ${res.status})`);
  return new URL(location);
}

export function fragmentParams(url: URL): URLSearchParams {
  return new URLSearchParams(url.hash.replace(/^#/, ""));
}

let counter = 0;
export function uniqueEmail(tag = "user"): string {
  counter += 1;
  return `${tag}-${Date.now().toString(36)}-${counter}@example.com`;
}
