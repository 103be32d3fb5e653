// The studio panels against their goals, in the production build in headless Chromium:
// - Details view scroll of a 10,000-entry wheel: frame interval p95 <= 16.7 ms (+1 ms jitter);
// - a 100,000-line CSV imported into the open wheel: done in under 1 s, with no main-thread task
//   over 100 ms while it runs (measured with the browser's long-task observer);
// - 100,000 lines pasted into the entries list: the wheel usable (its count shown) within 2 s,
//   with no main-thread task over 200 ms.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { CDPSession, Page } from "playwright-core";
import { preview } from "vite";
import { launchChromium } from "../e2e/support/chromium";

// PANELS_TRACE=1 also records a Chromium performance trace of the import and prints its longest
// main-thread tasks with what each spent its time on; PANELS_DIST serves another build (an
// unminified one, `vite build --minify false --outDir <dir>`, names the functions in a profile).
const TRACE = process.env.PANELS_TRACE === "1";
const BUDGET_MS = 1000 / 60;
const SCROLL_MS = 3000;
const IMPORT_GOAL_MS = 1000;
const TASK_GOAL_MS = 100;
const PASTE_GOAL_MS = 2000;
const PASTE_TASK_GOAL_MS = 200;
const webDir = fileURLToPath(new URL("..", import.meta.url));
// The bundler that runs this file names inner functions through a helper the page lacks.
const NAME_HELPER = "globalThis.__name = (f) => f;";

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  if (sorted.length === 0) return Number.NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] as number;
}

/** Puts `count` entries on the open wheel as a paste into the list would. */
async function fillWheel(page: Page, count: number): Promise<void> {
  await page.evaluate((n) => {
    const area = document.querySelector("[data-testid=entries-text]") as HTMLTextAreaElement;
    const text = Array.from({ length: n }, (_, i) => `Entry ${i + 1}`).join("\n");
    const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")?.set;
    area.focus();
    setter?.call(area, text);
    area.dispatchEvent(new Event("input", { bubbles: true }));
    area.blur();
  }, count);
  await page.waitForSelector(`.wheel-canvas[data-slices="${count}"]`);
}

/** The page's main-thread time since `Performance.enable` on `cdp`, in ms (task time). */
async function mainThreadMs(cdp: CDPSession): Promise<number> {
  const { metrics } = await cdp.send("Performance.getMetrics");
  return (metrics.find((m) => m.name === "TaskDuration")?.value ?? 0) * 1000;
}

/**
 * Scrolls the Details rows 48 px a frame for a while; answers the frame intervals and the
 * main-thread time per frame (less swayed than intervals by other work on a shared machine).
 */
async function scrollDetails(
  page: Page,
): Promise<{ intervals: number[]; built: number; busyPerFrame: number }> {
  await page.click("[data-testid=view-details]");
  await page.waitForSelector("[data-testid=entries-large]");
  await page.waitForTimeout(300);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const before = await mainThreadMs(cdp);
  const run = await page.evaluate(async (duration) => {
    const box = document.querySelector("[data-testid=entries-rows]") as HTMLElement;
    const stamps: number[] = [];
    let built = 0;
    await new Promise<void>((done) => {
      const start = performance.now();
      const step = (now: number) => {
        stamps.push(now);
        box.scrollTop += 48;
        built = Math.max(built, box.querySelectorAll("[data-testid=entry-row]").length);
        if (now - start < duration) requestAnimationFrame(step);
        else done();
      };
      requestAnimationFrame(step);
    });
    return { intervals: stamps.slice(1).map((s, i) => s - (stamps[i] as number)), built };
  }, SCROLL_MS);
  const busy = (await mainThreadMs(cdp)) - before;
  await cdp.detach();
  return { ...run, busyPerFrame: busy / Math.max(1, run.intervals.length) };
}

interface TraceEvent {
  readonly name: string;
  readonly ph: string;
  readonly pid: number;
  readonly tid: number;
  readonly ts: number;
  readonly dur?: number;
  readonly args?: { readonly name?: string };
}

/** Starts a performance trace on the page; the answer stops it and returns its events. */
async function startTrace(cdp: CDPSession): Promise<() => Promise<TraceEvent[]>> {
  const events: TraceEvent[] = [];
  cdp.on("Tracing.dataCollected", (e) => events.push(...(e.value as unknown as TraceEvent[])));
  await cdp.send("Tracing.start", {
    categories: "devtools.timeline,disabled-by-default-devtools.timeline",
    transferMode: "ReportEvents",
  });
  return async () => {
    const done = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
    await cdp.send("Tracing.end");
    await done;
    return events;
  };
}

/** The longest tasks of the page's main thread, each with the events that filled it. */
function longestTasks(events: readonly TraceEvent[], count: number): string[] {
  const main = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain");
  const mine = events.filter(
    (e) => main && e.pid === main.pid && e.tid === main.tid && e.ph === "X" && e.dur,
  );
  const start = Math.min(...mine.map((e) => e.ts));
  return mine
    .filter((e) => e.name === "RunTask")
    .sort((a, b) => (b.dur ?? 0) - (a.dur ?? 0))
    .slice(0, count)
    .sort((a, b) => a.ts - b.ts)
    .map((task) => {
      const end = task.ts + (task.dur ?? 0);
      const parts = new Map<string, number>();
      for (const e of mine) {
        if (e === task || e.ts < task.ts || e.ts + (e.dur ?? 0) > end) continue;
        if (e.name.startsWith("V8.GC_") || e.name.startsWith("ThreadController")) continue;
        parts.set(e.name, (parts.get(e.name) ?? 0) + (e.dur ?? 0) / 1000);
      }
      const top = [...parts]
        .sort((a, b) => b[1] - a[1])
        .slice(0, 5)
        .map(([name, ms]) => `${name} ${ms.toFixed(0)}`)
        .join(", ");
      return `  at ${((task.ts - start) / 1000).toFixed(0).padStart(5)} ms  ${((task.dur ?? 0) / 1000).toFixed(0).padStart(4)} ms  ${top}`;
    });
}

/** Imports a 100,000-line CSV through "CSV or Excel"; answers the time and the longest task. */
async function importCsv(
  page: Page,
): Promise<{ ms: number; longest: number; tasks: number; trace: string[] }> {
  // The file is made in the page first and handed over as a file picker would, so building the
  // test file is not measured as the import's own work.
  await page.evaluate(() => {
    const text = Array.from({ length: 100_000 }, (_, i) => `Name ${i + 1}`).join("\n") + "\n";
    (window as unknown as { __file: File }).__file = new File([text], "names.csv", {
      type: "text/csv",
    });
  });
  await page.waitForTimeout(500);
  const cdp = TRACE ? await page.context().newCDPSession(page) : null;
  const stopTrace = cdp ? await startTrace(cdp) : null;
  await page.evaluate(() => {
    const w = window as unknown as { __tasks: number[]; __t0: number; __file: File };
    w.__tasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) w.__tasks.push(e.duration);
    }).observe({ type: "longtask" });
    w.__t0 = performance.now();
    const input = document.querySelector("[data-testid=entries-import]") as HTMLInputElement;
    const files = new DataTransfer();
    files.items.add(w.__file);
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await page.waitForSelector('[data-testid=toast]:has-text("entries imported")', {
    timeout: 60_000,
  });
  const ms = await page.evaluate(
    () => performance.now() - (window as unknown as { __t0: number }).__t0,
  );
  await page.waitForTimeout(1000);
  const tasks = await page.evaluate(() => (window as unknown as { __tasks: number[] }).__tasks);
  const trace = stopTrace ? longestTasks(await stopTrace(), 10) : [];
  await cdp?.detach();
  return { ms, longest: Math.max(0, ...tasks), tasks: tasks.length, trace };
}

/** Pastes 100,000 lines into the list view; answers the time until the count shows, and tasks. */
async function pasteLines(page: Page): Promise<{ ms: number; longest: number; tasks: number }> {
  await page.evaluate(() => {
    (window as unknown as { __text: string }).__text = Array.from(
      { length: 100_000 },
      (_, i) => `Name ${i + 1}`,
    ).join("\n");
  });
  await page.waitForTimeout(500);
  await page.evaluate(() => {
    const w = window as unknown as { __tasks: number[]; __t0: number; __text: string };
    w.__tasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) w.__tasks.push(e.duration);
    }).observe({ type: "longtask" });
    // As a paste lands: the whole value at once and one input event.
    const area = document.querySelector("[data-testid=entries-text]") as HTMLTextAreaElement;
    w.__t0 = performance.now();
    const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
    set.call(area, w.__text);
    area.dispatchEvent(new Event("input", { bubbles: true }));
  });
  await page.waitForFunction(
    () =>
      document.querySelector("[data-testid=entries-count]")?.textContent ===
      "100,000 enabled / 100,000 total.",
    undefined,
    { timeout: 120_000, polling: "raf" },
  );
  const ms = await page.evaluate(
    () => performance.now() - (window as unknown as { __t0: number }).__t0,
  );
  await page.waitForTimeout(1000);
  const tasks = await page.evaluate(() => (window as unknown as { __tasks: number[] }).__tasks);
  return { ms, longest: Math.max(0, ...tasks), tasks: tasks.length };
}

async function main(): Promise<void> {
  if (!existsSync(join(webDir, "dist/index.html"))) {
    throw new Error("web/dist is missing: run `make web-build` first");
  }
  const server = await preview({
    root: webDir,
    logLevel: "warn",
    ...(process.env.PANELS_DIST ? { build: { outDir: process.env.PANELS_DIST } } : {}),
    preview: { host: "127.0.0.1", port: 0, strictPort: false, open: false },
  });
  const base = server.resolvedUrls?.local[0] ?? "";
  const browser = await launchChromium();
  let ok = true;
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    await context.addInitScript(NAME_HELPER);
    const page = await context.newPage();
    await page.goto(new URL("wheelspin", base).href);
    await page.waitForSelector("[data-testid=entries-text]");
    await fillWheel(page, 10_000);
    const scroll = await scrollDetails(page);
    const p95 = percentile(scroll.intervals, 95);
    const scrollOk = p95 <= BUDGET_MS + 1;
    ok &&= scrollOk;
    await context.close();

    const fresh = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    await fresh.addInitScript(NAME_HELPER);
    const importPage = await fresh.newPage();
    await importPage.goto(new URL("wheelspin", base).href);
    await importPage.waitForSelector("[data-testid=entries-text]");
    const imported = await importCsv(importPage);
    const importOk = imported.ms <= IMPORT_GOAL_MS && imported.longest <= TASK_GOAL_MS;
    ok &&= importOk;
    await fresh.close();

    const pasteContext = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    await pasteContext.addInitScript(NAME_HELPER);
    const pastePage = await pasteContext.newPage();
    await pastePage.goto(new URL("wheelspin", base).href);
    await pastePage.waitForSelector("[data-testid=entries-text]");
    const pasted = await pasteLines(pastePage);
    const pasteOk = pasted.ms <= PASTE_GOAL_MS && pasted.longest <= PASTE_TASK_GOAL_MS;
    ok &&= pasteOk;
    await pasteContext.close();

    console.log("Details view, 10,000 entries, scrolled 48 px a frame for 3 s");
    console.log(
      "  frame interval median / p95 ms   budget ms   main thread ms/frame   rows built   ratio p95/budget",
    );
    console.log(
      `  ${percentile(scroll.intervals, 50).toFixed(1)} / ${p95.toFixed(1)}`.padEnd(35) +
        `${BUDGET_MS.toFixed(1)}`.padEnd(12) +
        `${scroll.busyPerFrame.toFixed(1)}`.padEnd(23) +
        `${scroll.built}`.padEnd(13) +
        `${(p95 / BUDGET_MS).toFixed(2)}  ${scrollOk ? "within goal" : "OVER goal"}`,
    );
    console.log("Import of a 100,000-line CSV into the open wheel (parse in a worker, then add)");
    console.log("  total ms   goal ms   longest task ms   tasks > 50 ms   ratio total/goal");
    console.log(
      `  ${imported.ms.toFixed(0)}`.padEnd(11) +
        `${IMPORT_GOAL_MS}`.padEnd(10) +
        `${imported.longest.toFixed(0)}`.padEnd(18) +
        `${imported.tasks}`.padEnd(16) +
        `${(imported.ms / IMPORT_GOAL_MS).toFixed(2)}  ${importOk ? "within goal" : "OVER goal"}`,
    );
    console.log("Paste of 100,000 lines into the entries list (until the count shows)");
    console.log("  total ms   goal ms   longest task ms   task goal ms   ratio total/goal");
    console.log(
      `  ${pasted.ms.toFixed(0)}`.padEnd(11) +
        `${PASTE_GOAL_MS}`.padEnd(10) +
        `${pasted.longest.toFixed(0)}`.padEnd(18) +
        `${PASTE_TASK_GOAL_MS}`.padEnd(15) +
        `${(pasted.ms / PASTE_GOAL_MS).toFixed(2)}  ${pasteOk ? "within goal" : "OVER goal"}`,
    );
    if (imported.trace.length > 0) {
      console.log("  longest main-thread tasks of the import (trace):");
      for (const line of imported.trace) console.log(line);
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(ok ? "every measure within its goal" : "some measures missed their goal (see above)");
}

await main();
