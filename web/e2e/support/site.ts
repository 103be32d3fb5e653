import { cpSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { preview, type PreviewServer } from "vite";

const webDir = fileURLToPath(new URL("../..", import.meta.url));

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const address = probe.address();
      const port = typeof address === "object" && address ? address.port : 0;
      probe.close(() => resolve(port));
    });
  });
}

/**
 * A private copy of the production build on its own port, for tests that take the site away
 * (offline) or replace files in it (a new release). The port stays the same across restarts, so
 * the browser sees one origin.
 */
export interface PrivateSite {
  readonly url: string;
  /** The copy's folder: change files here to publish a "new build". */
  readonly dir: string;
  stop(): Promise<void>;
  start(): Promise<void>;
  dispose(): Promise<void>;
}

export async function privateSite(): Promise<PrivateSite> {
  const dir = mkdtempSync(join(tmpdir(), "turnaki-site-"));
  cpSync(join(webDir, "dist"), dir, { recursive: true });
  const port = await freePort();
  let server: PreviewServer | undefined;
  const site: PrivateSite = {
    url: `http://127.0.0.1:${port}`,
    dir,
    async start() {
      server = await preview({
        root: webDir,
        logLevel: "warn",
        build: { outDir: dir },
        preview: { host: "127.0.0.1", port, strictPort: true, open: false },
      });
    },
    async stop() {
      await server?.close();
      server = undefined;
    },
    async dispose() {
      await site.stop();
      rmSync(dir, { recursive: true, force: true });
    },
  };
  await site.start();
  return site;
}
