// Slots frame time while six reels of 10,000 entries each roll, against the 16.7 ms frame budget,
// and the main-thread time from pressing Roll until the reels start moving. Runs the production
// build in headless Chromium.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { preview } from "vite";
import { launchChromium } from "../e2e/support/chromium";

const REELS = 6;
const ENTRIES = Number(process.env.SLOTS_BENCH_ENTRIES ?? 10_000);
/** The roll of six 2.5 s reels lasts 2500 + 5 × 420 + 6 × 120 = 5320 ms; frames are sampled
 *  while it runs, before the result is recorded and stored. */
const ROLL_MS = 2500 + 5 * 420 + 6 * 120;
const BUDGET_MS = 1000 / 60;
const webDir = fileURLToPath(new URL("..", import.meta.url));

function percentile(values: readonly number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  if (sorted.length === 0) return Number.NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] as number;
}

/** Six enabled wheels of 10,000 entries, stored as the studio stores its library, in Slots. */
function seededLibrary(): string {
  const wheels = Array.from({ length: REELS }, (_, r) => ({
    id: `reel-${r}`,
    title: `Reel ${r + 1}`,
    enabled: true,
    entries: Array.from({ length: ENTRIES }, (_, i) => ({
      id: `r${r}-e${i}`,
      text: `Entry ${i + 1} of reel ${r + 1}`,
    })),
    settings: { spinDurationMs: 2500, soundEnabled: false },
    history: [],
  }));
  return JSON.stringify({
    version: 12,
    state: {
      wheels,
      palettes: [],
      activeWheelId: "reel-0",
      rightPanelOpen: true,
      multiView: true,
      spinMode: "slots",
    },
  });
}

// Times every display frame while armed, without touching the product's code.
const PROBE_SCRIPT = `
(() => {
  const probe = { starts: [], armedAt: -1 };
  window.__slotsProbe = probe;
  const loop = (ts) => {
    if (probe.armedAt >= 0) probe.starts.push(performance.now());
    requestAnimationFrame(loop);
  };
  requestAnimationFrame(loop);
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
  try {
    const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
    await context.addInitScript(
      ([key, text, probe]) => {
        if (!sessionStorage.getItem("seeded")) {
          localStorage.setItem(key as string, text as string);
          sessionStorage.setItem("seeded", "1");
        }
        new Function(probe as string)();
      },
      ["turnaki:v12", seededLibrary(), PROBE_SCRIPT],
    );
    const page = await context.newPage();
    await page.goto(new URL("slots", base).href);
    await page.waitForSelector(`[data-testid=reel] >> nth=${REELS - 1}`);
    await page.waitForTimeout(800);
    // Reference on the same page in the same run: frames while nothing rolls.
    const idle = await page.evaluate(
      (ms) =>
        new Promise<number[]>((resolve) => {
          const probe = (
            window as unknown as { __slotsProbe: { starts: number[]; armedAt: number } }
          ).__slotsProbe;
          probe.armedAt = performance.now();
          setTimeout(() => {
            const starts = probe.starts;
            probe.starts = [];
            probe.armedAt = -1;
            resolve(starts);
          }, ms);
        }),
      2_000,
    );
    const idleIntervals = idle.slice(1).map((s, i) => s - (idle[i] as number));
    const pressMs = await page.evaluate(() => {
      const probe = (window as unknown as { __slotsProbe: { armedAt: number } }).__slotsProbe;
      probe.armedAt = performance.now();
      const t0 = performance.now();
      (document.querySelector("[data-testid=roll-button]") as HTMLButtonElement).click();
      return performance.now() - t0;
    });
    await page.waitForSelector("[data-testid=roll-result]", { timeout: 30_000 });
    const starts = await page.evaluate((rollMs) => {
      const probe = (window as unknown as { __slotsProbe: { starts: number[]; armedAt: number } })
        .__slotsProbe;
      return probe.starts.filter((s) => s <= probe.armedAt + rollMs);
    }, ROLL_MS);
    await context.close();
    const intervals = starts.slice(1).map((s, i) => s - (starts[i] as number));
    const p95 = percentile(intervals, 95);
    const ok = p95 <= BUDGET_MS + 1;
    console.log(
      `Goal: frame interval p95 <= ${BUDGET_MS.toFixed(1)} ms (+1 ms timer jitter) while ` +
        `${REELS} reels of ${ENTRIES.toLocaleString("en-GB")} entries roll.`,
    );
    const idleP95 = percentile(idleIntervals, 95);
    console.log(
      "reels  entries  interval ms  p95 ms  max ms  frames  Roll press ms  idle p95 ms  p95 / idle",
    );
    console.log(
      [
        String(REELS).padStart(5),
        String(ENTRIES).padStart(9),
        percentile(intervals, 50).toFixed(1).padStart(13),
        p95.toFixed(1).padStart(8),
        Math.max(...intervals)
          .toFixed(1)
          .padStart(8),
        String(intervals.length).padStart(8),
        pressMs.toFixed(1).padStart(15),
        idleP95.toFixed(1).padStart(13),
        (p95 / idleP95).toFixed(2).padStart(11),
        `  ${ok ? "within goal" : "OVER goal"}`,
      ].join(""),
    );
    if (!ok) process.exitCode = 1;
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
