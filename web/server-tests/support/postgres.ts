// A throwaway PostgreSQL cluster for the backend tests: initdb in a temporary folder, run as an
// unprivileged user when the tests run as root, stopped and removed afterwards.
import { execFileSync, spawnSync } from "node:child_process";
import { chmodSync, chownSync, existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

const BIN = process.env.TURNAKI_PG_BIN ?? "/usr/lib/postgresql/15/bin";

export interface Cluster {
  readonly url: string;
  stop(): void;
}

export function postgresAvailable(): boolean {
  return existsSync(join(BIN, "initdb")) && existsSync(join(BIN, "pg_ctl"));
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.listen(0, "127.0.0.1", () => {
      const address = s.address();
      const port = typeof address === "object" && address ? address.port : 0;
      s.close(() => resolve(port));
    });
    s.on("error", reject);
  });
}

export async function startCluster(): Promise<Cluster> {
  const root = mkdtempSync(join(tmpdir(), "turnaki-pg-"));
  const data = join(root, "data");
  const asRoot = process.getuid?.() === 0;
  const nobody = 65534;
  if (asRoot) {
    chmodSync(root, 0o755);
    chownSync(root, nobody, nobody);
  }
  const run = (cmd: string, args: string[]) => {
    const full = asRoot
      ? ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", join(BIN, cmd), ...args]
      : [join(BIN, cmd), ...args];
    execFileSync(full[0]!, full.slice(1), { stdio: ["ignore", "pipe", "pipe"], cwd: root });
  };
  run("initdb", ["-D", data, "-U", "turnaki", "--auth=trust", "-E", "UTF8", "--no-sync"]);
  const port = await freePort();
  run("pg_ctl", [
    "-D",
    data,
    "-l",
    join(root, "log"),
    "-w",
    "-o",
    `-p ${port} -k ${root} -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200`,
    "start",
  ]);
  return {
    url: `postgresql://turnaki@127.0.0.1:${port}/postgres`,
    stop() {
      const args = ["-D", data, "-m", "fast", "-w", "stop"];
      if (asRoot)
        spawnSync(
          "setpriv",
          ["--reuid=65534", "--regid=65534", "--clear-groups", join(BIN, "pg_ctl"), ...args],
          { cwd: root },
        );
      else spawnSync(join(BIN, "pg_ctl"), args, { cwd: root });
      rmSync(root, { recursive: true, force: true });
    },
  };
}

let databases = 0;

/** A fresh, empty database in the cluster, so each server starts from nothing. */
export function createDatabase(clusterUrl: string): string {
  const url = new URL(clusterUrl);
  databases += 1;
  const name = `t${process.pid}_${databases}`;
  execFileSync(join(BIN, "createdb"), [
    "-h",
    url.hostname,
    "-p",
    url.port,
    "-U",
    url.username,
    name,
  ]);
  url.pathname = `/${name}`;
  return url.toString();
}
