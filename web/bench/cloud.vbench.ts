// Cloud sync benchmark: a device holding 200 local wheels signs in to an account that holds 200
// cloud wheels, against a real turnaki-server serving the production build, in Chromium.
// Goals: the Library lists all 400 within 1 s of the sign-in (the account's list request), and no
// main-thread task of the page runs longer than 100 ms from then until every local wheel is up.
// For a closer look: CLOUD_BENCH_PROFILE=file.cpuprofile keeps a CPU profile of the page (open it
// in the browser's developer tools), CLOUD_BENCH_TRACE=file.json a timeline trace.
import { writeFileSync } from "node:fs";
import { expect, test } from "vitest";
import { launchChromium } from "../e2e/support/chromium";
import { backendSite } from "../e2e/support/backendSite";
import { confirmedAccount } from "../e2e/support/cloudAccount";

const WHEELS = 200;
const ENTRIES = 20;
const USABLE_GOAL_MS = 1000;
const TASK_GOAL_MS = 100;

const entries = (tag: string) =>
  Array.from({ length: ENTRIES }, (_, i) => ({ id: `${tag}-e${i}`, text: `${tag} person ${i}` }));
const wheel = (tag: string, at: string) => ({
  id: `${tag}-id`,
  title: `${tag} wheel`,
  entries: entries(tag),
  settings: {},
  history: [],
  createdAt: at,
  updatedAt: at,
});

test("sign-in with 200 local and 200 cloud wheels", async () => {
  const site = await backendSite();
  const browser = await launchChromium();
  let ok = true;
  try {
    const account = await confirmedAccount(site, "bench");
    const at = new Date().toISOString();
    const rows = Array.from({ length: WHEELS }, (_, i) => ({
      owner_id: account.userId,
      type: "wheel",
      title: `Cloud ${i + 1} wheel`,
      description: null,
      config: wheel(`Cloud ${i + 1}`, at),
      thumbnail: null,
    }));
    const seeded = await account.sb.from("saved_items").insert(rows);
    if (seeded.error) throw seeded.error;
    const local = Array.from({ length: WHEELS }, (_, i) => wheel(`Local ${i + 1}`, at));
    const stored = JSON.stringify({
      state: { wheels: local, activeWheelId: local[0]!.id },
      version: 12,
    });

    const context = await browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
    await context.addInitScript(
      ([key, value, library]) => {
        localStorage.setItem(key, value);
        localStorage.setItem("turnaki:v12", library);
        localStorage.setItem("turnaki:release-splash-seen-major:v1", "9");
        const w = window as unknown as { benchTasks: PerformanceEntry[]; benchListAt?: number };
        w.benchTasks = [];
        new PerformanceObserver((list) => w.benchTasks.push(...list.getEntries())).observe({
          type: "longtask",
          buffered: true,
        });
        // The account's list request marks the moment sync knows the user.
        const fetchOriginal = window.fetch.bind(window);
        window.fetch = (input, init) => {
          const url =
            typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
          if (w.benchListAt === undefined && url.includes("/rest/v1/saved_items")) {
            w.benchListAt = performance.now();
          }
          return fetchOriginal(input, init);
        };
      },
      [account.sessionKey, account.sessionValue, stored] as const,
    );
    const page = await context.newPage();
    const profilePath = process.env.CLOUD_BENCH_PROFILE;
    const tracePath = process.env.CLOUD_BENCH_TRACE;
    const cdp = profilePath ? await context.newCDPSession(page) : undefined;
    if (cdp) {
      await cdp.send("Profiler.enable");
      await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
      await cdp.send("Profiler.start");
    }
    if (tracePath) {
      await browser.startTracing(page, {
        path: tracePath,
        categories: ["devtools.timeline", "disabled-by-default-devtools.timeline", "toplevel"],
      });
    }
    await page.goto(new URL("/library", site.url).href);
    await page.waitForFunction(
      (n) => document.querySelectorAll(".library-card[data-source=local]").length >= n,
      WHEELS * 2,
      { timeout: 120_000, polling: "raf" },
    );
    const listed = await page.evaluate(() => performance.now());
    const listAt = await page.evaluate(
      () => (window as unknown as { benchListAt?: number }).benchListAt ?? 0,
    );
    // Every local wheel up: the account then holds both sets.
    const started = Date.now();
    for (;;) {
      const { count } = await account.sb
        .from("saved_items")
        .select("id", { count: "exact", head: true })
        .eq("type", "wheel");
      if ((count ?? 0) >= WHEELS * 2) break;
      if (Date.now() - started > 180_000) throw new Error(`only ${count} items after 3 minutes`);
      await new Promise((r) => setTimeout(r, 250));
    }
    const uploadedAt = await page.evaluate(() => performance.now());
    if (cdp && profilePath) {
      const { profile } = await cdp.send("Profiler.stop");
      writeFileSync(profilePath, JSON.stringify(profile));
    }
    if (tracePath) await browser.stopTracing();
    const tasks = await page.evaluate(
      (from) =>
        (window as unknown as { benchTasks: PerformanceEntry[] }).benchTasks
          .filter((t) => t.startTime >= from)
          .map((t) => t.duration),
      listAt,
    );
    const longest = Math.max(0, ...tasks);
    const usable = listed - listAt;
    if (usable > USABLE_GOAL_MS || longest > TASK_GOAL_MS) ok = false;
    console.log(
      `| Goals: all ${WHEELS * 2} items listed within ${USABLE_GOAL_MS} ms of sign-in; no task over ${TASK_GOAL_MS} ms.`,
    );
    console.log("| measure                                              ms   vs goal");
    const row = (name: string, ms: number, goal?: number) =>
      console.log(
        `| ${name.padEnd(48)}${ms.toFixed(0).padStart(8)}   ${goal ? `${(ms / goal).toFixed(2)}×` : ""}`,
      );
    row(`sign-in → ${WHEELS} imported + ${WHEELS} local listed`, usable, USABLE_GOAL_MS);
    row("longest main-thread task after sign-in", longest, TASK_GOAL_MS);
    row(`tasks over 50 ms after sign-in (count)`, tasks.length);
    row(`sign-in → ${WHEELS} local wheels uploaded`, uploadedAt - listAt);
    row("page load → sign-in (client and session start)", listAt);
    console.log(ok ? "| within goal" : "| OVER goal (see above)");
  } finally {
    await browser.close();
    await site.stop();
  }
  expect(ok, "over goal").toBe(true);
});
