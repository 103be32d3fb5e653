// A real turnaki-server for the window tests, on the address and with the key that the embedded
// front end was built with (`make web-build`: VITE_BACKEND_URL, keys from build/server-data).
// Its data folder is fresh: only the build's secrets are copied, never the developer's accounts.
// The address is fixed by the build, so the tests that use it run in a network namespace of their
// own (see isolated-network), where no other server on this machine can hold that port.
import { spawn, spawnSync } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const root = new URL("../../../", import.meta.url).pathname;
const serverBin =
  process.env.TURNAKI_SERVER ?? join(root, "build/bin/turnaki-server");
const buildData = process.env.SERVER_DATA ?? join(root, "build/server-data");
const dist = join(root, "web/dist");

export const backendUrl = (
  process.env.VITE_BACKEND_URL ?? "http://127.0.0.1:54321"
).replace(/\/+$/, "");

function keys(dataDir) {
  const out = spawnSync(serverBin, ["keys", "--data", dataDir], {
    encoding: "utf8",
  });
  if (out.status !== 0)
    throw new Error(`turnaki-server keys failed: ${out.stderr}`);
  const line = (name) =>
    new RegExp(`^${name}=(.*)$`, "m").exec(out.stdout)?.[1]?.trim();
  return { anon: line("anon"), service: line("service") };
}

// The build must name this backend and key, or the window would talk to something else.
function checkBuild(anon) {
  const scripts = readdirSync(join(dist, "assets"))
    .filter((n) => n.endsWith(".js"))
    .map((n) => readFileSync(join(dist, "assets", n), "utf8"));
  if (!scripts.some((s) => s.includes(backendUrl) && s.includes(anon)))
    throw new Error(
      `web/dist does not name the backend ${backendUrl} with the key of ${buildData}: run \`make build\``,
    );
}

export async function startBackend(args = [], env = {}) {
  const dataDir = mkdtempSync(join(tmpdir(), "turnaki-window-server-"));
  copyFileSync(join(buildData, "secrets.json"), join(dataDir, "secrets.json"));
  const { anon, service } = keys(dataDir);
  checkBuild(anon);
  const listen = new URL(backendUrl).host;
  const child = spawn(
    serverBin,
    ["--data", dataDir, "--listen", listen, ...args],
    { env: { ...process.env, ...env }, stdio: ["ignore", "pipe", "pipe"] },
  );
  let output = "";
  child.stderr.on("data", (d) => (output += d));
  await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      output += d;
      if (output.includes("ready in")) resolve();
    });
    child.once("exit", (code) =>
      reject(new Error(`turnaki-server exited with ${code}: ${output}`)),
    );
  });
  const exited = new Promise((resolve) => child.once("exit", resolve));

  // Rows as the backend holds them, read with the service key (no row rules).
  async function rows(table, query = "select=*") {
    const res = await fetch(`${backendUrl}/rest/v1/${table}?${query}`, {
      headers: { apikey: service, authorization: `Bearer ${service}` },
    });
    if (!res.ok) throw new Error(`${table}: ${res.status} ${await res.text()}`);
    return res.json();
  }

  // The account as the backend's admin interface sees it (404 once deleted).
  function user(id) {
    return fetch(`${backendUrl}/auth/v1/admin/users/${id}`, {
      headers: { apikey: service, authorization: `Bearer ${service}` },
    });
  }

  // The newest link mailed to an address (the server writes mail into its data folder).
  function lastLink(to) {
    const dir = join(dataDir, "mail");
    const mails = existsSync(dir)
      ? readdirSync(dir)
          .filter((n) => n.endsWith(".eml") && !n.startsWith("."))
          .sort()
          .map((n) => readFileSync(join(dir, n), "utf8"))
          .filter((text) => new RegExp(`^To: ${to}\\s*$`, "m").test(text))
      : [];
    return mails.at(-1)?.match(/https?:\/\/\S+/)?.[0] ?? null;
  }

  return {
    url: backendUrl,
    anonKey: anon,
    rows,
    user,
    lastLink,
    async stop() {
      if (child.exitCode === null) child.kill("SIGTERM");
      await exited;
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
