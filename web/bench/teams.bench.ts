// Teams benchmark in headless Chromium: splitting 10,000 people into 12 teams through the Teams
// store, its write to local storage included (goal: p95 under 50 ms); with random captains; and
// reading a 100,000-name roster.
import { launchChromium } from "../e2e/support/chromium";
import { bundleModule } from "../e2e/support/moduleBundle";
import { serveBlankPage } from "./blankPage";
import type { TeamsBenchResult } from "./teams.entry";

const GOAL_MS = 50;
const RUNS = 30;

function percentile(values: readonly number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] as number;
}

const script = await bundleModule("bench/teams.entry.ts", "TurnakiTeamsBench");
const blankPage = await serveBlankPage("teams bench");
const browser = await launchChromium();
let ok = true;
try {
  const page = await browser.newPage();
  await page.goto(blankPage.url);
  await page.addScriptTag({ content: script });
  const result = await page.evaluate(
    (runs) =>
      (
        window as unknown as { TurnakiTeamsBench: { run(r: number): TeamsBenchResult } }
      ).TurnakiTeamsBench.run(runs),
    RUNS,
  );
  const rows: Array<[string, readonly number[], boolean]> = [
    ["split 10,000 people into 12 teams", result.split, true],
    ["  the same with random captains", result.splitWithCaptains, false],
    ["read a 100,000-name roster", result.parse100k, false],
    ["reference: the engine's draw alone", result.drawOnly, false],
    ["reference: storing the state alone", result.writeOnly, false],
  ];
  console.log(`Goal: a split of 10,000 people into 12 teams, stored, under ${GOAL_MS} ms (p95).`);
  console.log("case                                 median ms   p95 ms   vs goal");
  for (const [name, values, goal] of rows) {
    const p95 = percentile(values, 95);
    if (goal && p95 > GOAL_MS) ok = false;
    const versus = goal ? `${(p95 / GOAL_MS).toFixed(2)}×` : "";
    console.log(
      `${name.padEnd(36)}${percentile(values, 50).toFixed(1).padStart(10)}${p95.toFixed(1).padStart(9)}   ${versus}`,
    );
  }
  console.log(ok ? "within goal" : "OVER goal (see above)");
} finally {
  await browser.close();
  blankPage.close();
}
if (!ok) process.exitCode = 1;
