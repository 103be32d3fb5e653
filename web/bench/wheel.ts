// Wheel frame time while spinning, against the 16.7 ms frame budget, and the time from pressing
// Spin to the first animated frame (goal: 50 ms). Runs the production build in headless Chromium.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../e2e/support/chromium";
import { preview } from "vite";

const SIZES = [12, 500, 2000, 10000];
const SAMPLE_MS = 4000;
const BUDGET_MS = 1000 / 60;
const FIRST_FRAME_GOAL_MS = 50;
const webDir = fileURLToPath(new URL("..", import.meta.url));

interface Probe {
  intervals: number[];
  work: number[];
  firstFrameMs: number;
}

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  if (sorted.length === 0) return Number.NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] as number;
}

// Times every animation-frame callback of the page without touching the product's code.
const PROBE_SCRIPT = `
(() => {
  const original = window.requestAnimationFrame.bind(window);
  const probe = { starts: [], work: [], armedAt: -1, firstFrameEnd: -1 };
  window.__wheelProbe = probe;
  window.requestAnimationFrame = (callback) =>
    original((ts) => {
      const t0 = performance.now();
      callback(ts);
      const t1 = performance.now();
      if (probe.armedAt >= 0) {
        probe.starts.push(t0);
        probe.work.push(t1 - t0);
        if (probe.firstFrameEnd < 0) probe.firstFrameEnd = t1;
      }
    });
})();`;

async function main(): Promise<void> {
  if (!existsSync(join(webDir, "dist/index.html"))) {
    throw new Error("web/dist is missing: run `make web-build` first");
  }
  const server = await preview({
    root: webDir,
    logLevel: "warn",
    preview: { host: "127.0.0.1", port: 0, strictPort: false, open: false },
  });
  const base = server.resolvedUrls?.local[0] ?? "";
  const browser = await launchChromium();
  const rows: string[] = [];
  let ok = true;
  try {
    for (const size of SIZES) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
      await context.addInitScript(PROBE_SCRIPT);
      const page = await context.newPage();
      await page.goto(new URL("wheelspin", base).href);
      await page.waitForSelector("[data-testid=entries-text]");
      // Large lists go in through the field's native setter, as a paste would.
      await page.evaluate((count) => {
        const area = document.querySelector("[data-testid=entries-text]") as HTMLTextAreaElement;
        const text = Array.from({ length: count }, (_, i) => `Entry ${i + 1}`).join("\n");
        const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")?.set;
        area.focus();
        setter?.call(area, text);
        area.dispatchEvent(new Event("input", { bubbles: true }));
        area.blur();
      }, size);
      await page.waitForSelector(`.wheel-canvas[data-slices="${size}"]`);
      await page.waitForTimeout(500);
      await page.evaluate(() => {
        const probe = (window as unknown as { __wheelProbe: { armedAt: number } }).__wheelProbe;
        probe.armedAt = performance.now();
        (document.querySelector("[data-testid=spin-button]") as HTMLButtonElement).click();
      });
      await page.waitForTimeout(SAMPLE_MS);
      const probe = await page.evaluate((): Probe => {
        const p = (
          window as unknown as {
            __wheelProbe: {
              starts: number[];
              work: number[];
              armedAt: number;
              firstFrameEnd: number;
            };
          }
        ).__wheelProbe;
        const intervals = p.starts.slice(1).map((s, i) => s - (p.starts[i] as number));
        return { intervals, work: p.work, firstFrameMs: p.firstFrameEnd - p.armedAt };
      });
      await context.close();
      const p95 = percentile(probe.intervals, 95);
      const within = p95 <= BUDGET_MS + 1 && probe.firstFrameMs <= FIRST_FRAME_GOAL_MS;
      ok &&= within;
      rows.push(
        [
          String(size).padStart(7),
          percentile(probe.intervals, 50).toFixed(1).padStart(11),
          p95.toFixed(1).padStart(8),
          percentile(probe.work, 50).toFixed(2).padStart(10),
          percentile(probe.work, 95).toFixed(2).padStart(8),
          String(probe.intervals.length).padStart(7),
          probe.firstFrameMs.toFixed(1).padStart(12),
          `  ${within ? "within goal" : "OVER goal"}`,
        ].join(""),
      );
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(
    `Goal: frame interval p95 <= ${BUDGET_MS.toFixed(1)} ms (+1 ms timer jitter) while spinning; ` +
      `first frame <= ${FIRST_FRAME_GOAL_MS} ms after pressing Spin.`,
  );
  console.log("entries  interval ms  p95 ms  work ms  p95 ms  frames  first frame ms");
  console.log("         (median)                (median)");
  for (const row of rows) console.log(row);
  console.log(ok ? "every size within its goal" : "some sizes missed their goal (see above)");
}

await main();
