// Verification page and share card benchmark, in headless Chromium (bench/verify.sh). Times are
// the renderer's CPU time (read from /proc), so a machine busy with other work still measures
// what the work itself costs; the page's longest pause during a worker run is wall clock.
import { execSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { loadavg } from "node:os";
import type { Page } from "playwright-core";
import { launchChromium } from "../e2e/support/chromium";
import { bundleModule } from "../e2e/support/moduleBundle";
import { serveBlankPage } from "./blankPage";
import type * as Entry from "./verify.entry";

const LAB_GOAL_MS = 250;
const PAUSE_GOAL_MS = 50;
const CARD_GOAL_MS = 50;
const LINK_GOAL_MS = 100;
const SEED = "a5".repeat(32);
const TICK_MS = 1000 / Number(execSync("getconf CLK_TCK").toString().trim());

/** CPU milliseconds used so far by every Chromium renderer started from this process. */
function rendererCpuMs(): number {
  const parents = new Map<number, number>();
  const stats = new Map<number, string[]>();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(name), Number(fields[1]));
      stats.set(Number(name), fields);
    } catch {
      // The process ended meanwhile.
    }
  }
  const ours = (pid: number): boolean => {
    for (let p = pid, hops = 0; p > 1 && hops < 16; p = parents.get(p) ?? 0, hops++) {
      if (p === process.pid) return true;
    }
    return false;
  };
  let ticks = 0;
  for (const [pid, fields] of stats) {
    if (!ours(pid)) continue;
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer")) continue;
    } catch {
      continue;
    }
    // utime and stime: fields 14 and 15 of stat, 12 and 13 after the command name.
    ticks += Number(fields[11]) + Number(fields[12]);
  }
  return ticks * TICK_MS;
}

type EntryModule = typeof Entry;
type Call = <K extends keyof EntryModule>(
  name: K,
  ...args: Parameters<EntryModule[K]>
) => Promise<Awaited<ReturnType<EntryModule[K]>>>;

function caller(page: Page): Call {
  return (name, ...args) =>
    page.evaluate(
      ([fn, params]) =>
        (window as unknown as Record<string, Record<string, (...a: unknown[]) => unknown>>)
          .TurnakiVerifyBench![fn]!(...params),
      [name, args] as [string, unknown[]],
    ) as never;
}

/** CPU time per round of `work`, run `rounds` times in one call. */
async function cpuPerRound(rounds: number, work: () => Promise<unknown>): Promise<number> {
  const before = rendererCpuMs();
  await work();
  return (rendererCpuMs() - before) / rounds;
}

const [script, workerCode] = await Promise.all([
  bundleModule("bench/verify.entry.ts", "TurnakiVerifyBench"),
  bundleModule("verify/lab/labWorker.ts", "TurnakiLabWorker"),
]);
const blankPage = await serveBlankPage("verify bench");
const browser = await launchChromium();

const row = (name: string, value: number, goal: number, note = "") =>
  console.log(
    `${name.padEnd(48)}${value.toFixed(1).padStart(7)} ms   < ${String(goal).padStart(3)} ms   ` +
      `${(value / goal).toFixed(2)}×   ${note}`,
  );

try {
  const page = await browser.newPage();
  await page.goto(blankPage.url);
  await page.addScriptTag({ content: script });
  const call = caller(page);
  console.log(
    `CPU time of the browser's renderer per round; load average ${loadavg()[0]!.toFixed(1)}`,
  );
  console.log("measure                                            time        goal   vs goal");
  for (const count of [10, 100]) {
    row(
      `lab, 50,000 draws, ${count} entries, in the page`,
      await cpuPerRound(3, () => call("labInPage", count, 3)),
      LAB_GOAL_MS,
    );
    let pause = 0;
    const cold = await cpuPerRound(1, async () => {
      pause = (await call("labInWorker", workerCode, count)).longestPauseMs;
    });
    row(`  the same in a new worker`, cold, LAB_GOAL_MS);
    const warm = await cpuPerRound(1, () =>
      call("labInWorker", workerCode, count, undefined, true),
    );
    row(`  the same in the worker again`, warm, LAB_GOAL_MS);
    row(`  the page's longest pause in the first (wall)`, pause, PAUSE_GOAL_MS);
  }
  const same = await call("sameSeedSameRun", workerCode, SEED);
  console.log(`same seed, worker and page: ${same ? "the same run" : "DIFFERENT RUNS"}`);
  if (!same) process.exitCode = 1;
  for (const format of ["square", "story"] as const) {
    row(
      `share card, ${format}, drawn`,
      await cpuPerRound(10, () => call("cards", format, 10)),
      CARD_GOAL_MS,
    );
  }
  await call("prepareLinks");
  let kind = "";
  const million = await cpuPerRound(3, async () => {
    kind = await call("readLink", "million", 3);
  });
  row("receipt link, a million rows", million, LINK_GOAL_MS, kind);
  const full = await cpuPerRound(3, async () => {
    kind = await call("readLink", "full", 3);
  });
  row("receipt link, 10,000 rows, 999 drawn, checked", full, LINK_GOAL_MS, kind);
  if (kind !== "valid") process.exitCode = 1;
} finally {
  await browser.close();
  blankPage.close();
}
