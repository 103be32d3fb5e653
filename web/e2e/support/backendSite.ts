import { spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { SERVER_BIN, startServer, type RunningServer } from "../../server-tests/support/server";

const webDir = fileURLToPath(new URL("../..", import.meta.url));

/** The backend address and key `make web-build` puts into the build (see the Makefile). */
function bakedBackend(): { url: string; key: string } {
  const url = process.env.VITE_BACKEND_URL ?? "http://127.0.0.1:54321";
  let key = process.env.VITE_BACKEND_ANON_KEY;
  if (key === undefined) {
    const data = process.env.SERVER_DATA ?? resolve(webDir, "../build/server-data");
    const out = spawnSync(SERVER_BIN, ["keys", "--data", data], { encoding: "utf8" });
    key = /^anon=(.*)$/m.exec(out.stdout)?.[1]?.trim();
    if (!key) throw new Error(`cannot read the build's backend key: ${out.stderr}`);
  }
  return { url: url.replace(/\/+$/, ""), key };
}

function replaceInScripts(dir: string, from: string, to: string): number {
  let changed = 0;
  for (const name of readdirSync(join(dir, "assets"))) {
    if (!name.endsWith(".js")) continue;
    const path = join(dir, "assets", name);
    const text = readFileSync(path, "utf8");
    if (!text.includes(from)) continue;
    writeFileSync(path, text.split(from).join(to));
    changed += 1;
  }
  return changed;
}

/**
 * A real turnaki-server on loopback that serves its own copy of the production build, with the
 * build's backend address and key pointed at this server: the site, its `/api/` endpoints and the
 * backend share one origin, as with `make site`. Mail lands in the server's mail folder.
 */
export interface BackendSite {
  readonly server: RunningServer;
  readonly url: string;
  stop(): Promise<void>;
}

export async function backendSite(
  options: { args?: readonly string[]; env?: Readonly<Record<string, string>> } = {},
): Promise<BackendSite> {
  const dir = mkdtempSync(join(tmpdir(), "turnaki-backend-site-"));
  cpSync(join(webDir, "dist"), dir, { recursive: true });
  const baked = bakedBackend();
  const server = await startServer({
    args: ["--site", dir, ...(options.args ?? [])],
    env: options.env,
  });
  if (replaceInScripts(dir, baked.url, server.url) === 0) {
    await server.stop();
    rmSync(dir, { recursive: true, force: true });
    throw new Error(`the build does not name the backend ${baked.url}: run \`make web-build\``);
  }
  replaceInScripts(dir, baked.key, server.anonKey);
  return {
    server,
    url: server.url,
    async stop() {
      await server.stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
