import { createServer } from "node:net";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { preview, type PreviewServer } from "vite";
import type { TestProject } from "vitest/node";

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

let server: PreviewServer | undefined;

/** Serves the production build for the whole browser-test run; tests read its address by inject. */
export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  if (!existsSync(`${webDir}/dist/index.html`)) {
    throw new Error("web/dist is missing: run `make web-build` (make test-e2e does) first");
  }
  const port = await freePort();
  server = await preview({
    root: webDir,
    logLevel: "warn",
    preview: { host: "127.0.0.1", port, strictPort: true, open: false },
  });
  project.provide("baseUrl", `http://127.0.0.1:${port}`);
  return async () => {
    await server?.close();
  };
}

declare module "vitest" {
  export interface ProvidedContext {
    baseUrl: string;
  }
}
