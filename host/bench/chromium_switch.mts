// Home-to-wheel in headless Chromium on the same production build, timed by the same page code
// as the desktop windows. Prints the median in ms as JSON: {"openWheel": n}.
// Run from web/: npx tsx ../host/bench/chromium_switch.mts RUNS
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../web/e2e/support/chromium.ts";
import { HOME_READY, OPEN_WHEEL, SETTLE_MS, median } from "./page_timing.mjs";

const dist = fileURLToPath(new URL("../../web/dist", import.meta.url));
const runs = Number(process.argv[2] ?? 3);
const types: Record<string, string> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".woff2": "font/woff2",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};

async function readAsset(path: string): Promise<[string, Buffer]> {
  const clean = normalize(decodeURIComponent(path)).replace(
    /^(\.\.[/\\])+/,
    "",
  );
  const base = clean.endsWith("/") ? clean.slice(0, -1) : clean;
  for (const candidate of [base, `${base}.html`, `${base}/index.html`]) {
    try {
      return [candidate, await readFile(join(dist, candidate))];
    } catch {
      // try the next form, as the desktop program does
    }
  }
  return ["/index.html", await readFile(join(dist, "index.html"))];
}

// The build served as the desktop program serves it: same paths, same single-page fallback.
const server = createServer((request, response) => {
  const path = new URL(request.url ?? "/", "http://localhost").pathname;
  readAsset(path === "/" ? "/index.html" : path).then(
    ([file, body]) => {
      response.writeHead(200, {
        "content-type": types[extname(file)] ?? "application/octet-stream",
      });
      response.end(body);
    },
    () => {
      response.writeHead(500);
      response.end();
    },
  );
});
await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
const address = server.address();
const port = typeof address === "object" && address ? address.port : 0;

const browser = await launchChromium();
const times: number[] = [];
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({
      viewport: { width: 1280, height: 820 },
    });
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${port}/`);
    const run = (body: string) => page.evaluate(`(async () => { ${body} })()`);
    await run(HOME_READY);
    await page.waitForTimeout(SETTLE_MS);
    times.push((await run(OPEN_WHEEL)) as number);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify({ openWheel: median(times) }));
