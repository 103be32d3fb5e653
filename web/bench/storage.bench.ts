// Storage benchmark: a library of 200 wheels with full histories, in headless Chromium.
import { launchChromium } from "../e2e/support/chromium";
import { bundleModule } from "../e2e/support/moduleBundle";
import { serveBlankPage } from "./blankPage";
import type { StorageBenchResult } from "./storage.entry";

const LOAD_GOAL_MS = 50;
const WRITE_GOAL_MS = 16;
const ROUNDS = 15;
const ENTRIES = 12;

const script = await bundleModule("bench/storage.entry.ts", "TurnakiStorageBench");
const blankPage = await serveBlankPage("storage bench");
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(blankPage.url);
  await page.addScriptTag({ content: script });
  const result = await page.evaluate(
    ([rounds, entries]) =>
      (
        window as unknown as {
          TurnakiStorageBench: { run(r: number, e: number): StorageBenchResult };
        }
      ).TurnakiStorageBench.run(rounds, entries),
    [ROUNDS, ENTRIES] as const,
  );
  const ms = (value: number) => `${value.toFixed(1).padStart(7)} ms`;
  console.log(
    `library: 200 wheels × ${ENTRIES} entries, 50 history records each in memory (20 stored), ` +
      `${(result.bytes / 1e6).toFixed(2)} MB in local storage; medians of ${ROUNDS} rounds`,
  );
  console.log(
    "measure                               time        goal   vs goal   reference (same run)",
  );
  console.log(
    `start-up load and parse            ${ms(result.loadMs)}   < ${LOAD_GOAL_MS} ms   ${(result.loadMs / LOAD_GOAL_MS).toFixed(2)}×    ` +
      `JSON.parse alone ${ms(result.parseOnlyMs)} (${(result.loadMs / result.parseOnlyMs).toFixed(2)}×)`,
  );
  console.log(
    `one deferred write after an edit   ${ms(result.writeMs)}   < ${WRITE_GOAL_MS} ms   ${(result.writeMs / WRITE_GOAL_MS).toFixed(2)}×    ` +
      `setItem alone ${ms(result.setItemOnlyMs)} (${(result.writeMs / result.setItemOnlyMs).toFixed(2)}×)`,
  );
} finally {
  await browser.close();
  blankPage.close();
}
