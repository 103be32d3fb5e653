// Short-link benchmark: opening a short link to a 10,000-entry wheel, as the shared view and as
// the embed, against a real turnaki-server serving the production build, in Chromium.
// Goals: first contentful paint and a usable Spin (the embed's button enabled, the shared view's
// wheel and list on screen) each within 1 s of navigation; no main-thread task over 50 ms is
// reported as a goal miss, the longest is printed. SHARE_BENCH_DEBUG=1 also prints each visit's
// long tasks and when the link's request ran.
import { expect, test } from "vitest";
import { launchChromium } from "../e2e/support/chromium";
import { backendSite } from "../e2e/support/backendSite";
import { confirmedAccount } from "../e2e/support/cloudAccount";
import { median } from "./figures";

const ENTRIES = 10_000;
const ROUNDS = 3;
const USABLE_GOAL_MS = 1000;

test("short link to a 10,000-entry wheel", async () => {
  const site = await backendSite();
  const browser = await launchChromium();
  let ok = true;
  try {
    const account = await confirmedAccount(site, "sharebench");
    const wheel = {
      id: "bench-wheel",
      title: "Ten thousand",
      entries: Array.from({ length: ENTRIES }, (_, i) => ({
        id: `e${i}`,
        text: `Person ${i + 1}`,
      })),
      settings: {},
    };
    const inserted = await account.sb.from("share_links").insert({
      id: "BenchLink2",
      item_id: null,
      owner_id: account.userId,
      type: "wheel",
      title: wheel.title,
      snapshot: {
        type: "wheel",
        version: 1,
        exportedAt: new Date().toISOString(),
        wheel,
        includeHistory: false,
        includeDesign: true,
        expiresAt: null,
      },
      include_results: false,
      include_design: true,
      allow_remix: true,
      is_public: true,
      expires_at: null,
    });
    if (inserted.error) throw inserted.error;

    const visit = async (path: string, ready: string) => {
      const context = await browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
      await context.addInitScript(() => {
        localStorage.setItem("turnaki:release-splash-seen-major:v1", "9");
        const w = window as unknown as { benchTasks: number[] };
        w.benchTasks = [];
        new PerformanceObserver((list) =>
          w.benchTasks.push(...list.getEntries().map((e) => e.duration)),
        ).observe({ type: "longtask", buffered: true });
      });
      try {
        const page = await context.newPage();
        await page.goto(new URL(path, site.url).href);
        await page.waitForSelector(ready, { timeout: 60_000 });
        return await page.evaluate<{ fcp: number; usable: number; longest: number }>(`({
          fcp: performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? 0,
          usable: performance.now(),
          longest: Math.max(0, ...window.benchTasks),
          rpc: performance.getEntriesByType("resource").filter((e) => e.name.includes("get_share_link")).map((e) => [Math.round(e.startTime), Math.round(e.responseEnd)]),
          tasks: window.benchTasks.map(Math.round),
        })`);
      } finally {
        await context.close();
      }
    };
    const measure = async (path: string, ready: string) => {
      const runs = [];
      for (let i = 0; i < ROUNDS; i++) runs.push(await visit(path, ready));
      if (process.env.SHARE_BENCH_DEBUG) console.log("| debug", JSON.stringify(runs));
      return {
        fcp: median(runs.map((r) => r.fcp)),
        usable: median(runs.map((r) => r.usable)),
        longest: median(runs.map((r) => r.longest)),
      };
    };
    const embed = await measure("/embed/BenchLink2", "[data-testid=embed-spin]:not([disabled])");
    const shared = await measure("/share/BenchLink2", "[data-testid=share-still-wheel] canvas");
    console.log(
      `| Goals: first paint and a usable page within ${USABLE_GOAL_MS} ms; medians of ${ROUNDS} cold visits.`,
    );
    console.log("| page                              first paint   usable   longest task (ms)");
    for (const [name, r] of [
      ["embed: Spin enabled", embed],
      ["shared view: wheel and list shown", shared],
    ] as const) {
      if (r.usable > USABLE_GOAL_MS || r.fcp > USABLE_GOAL_MS) ok = false;
      console.log(
        `| ${name.padEnd(34)}${r.fcp.toFixed(0).padStart(11)}${r.usable.toFixed(0).padStart(9)}${r.longest
          .toFixed(0)
          .padStart(10)}`,
      );
    }
    console.log(ok ? "| within goal" : "| OVER goal (see above)");
  } finally {
    await browser.close();
    await site.stop();
  }
  expect(ok, "over goal").toBe(true);
});
