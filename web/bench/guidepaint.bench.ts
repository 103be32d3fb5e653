// First paint of a guide (a static page with its small scripts, no application bundle) against a
// blank page served the same way in the same run, fresh profile each visit. Goal: within 1.2×.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { launchChromium } from "../e2e/support/chromium";
import { privateSite } from "../e2e/support/site";

const ROUNDS = 7;
const GOAL = 1.2;

const site = await privateSite();
writeFileSync(join(site.dir, "blank.html"), "<!doctype html><title>blank</title><p>Turnaki</p>");
const browser = await launchChromium();

async function firstPaint(path: string): Promise<number> {
  const context = await browser.newContext({ locale: "fr-FR", serviceWorkers: "block" });
  try {
    const page = await context.newPage();
    await page.goto(new URL(path, site.url).href);
    // A string, not a function: the TypeScript runner would add helpers the page does not have.
    return await page.evaluate<number>(`new Promise((resolve) => {
      const read = () => {
        const entry = performance.getEntriesByName("first-contentful-paint")[0];
        if (entry) resolve(entry.startTime);
        else setTimeout(read, 20);
      };
      read();
    })`);
  } finally {
    await context.close();
  }
}

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? 0;

try {
  // Alternate the two pages so a busy moment of the machine weighs on both alike.
  const blank: number[] = [];
  const guide: number[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    blank.push(await firstPaint("/blank.html"));
    guide.push(await firstPaint("/fr/guides/run-a-raffle"));
  }
  const ratio = median(guide) / median(blank);
  console.log(
    `first contentful paint, medians of ${ROUNDS} fresh visits, production build on loopback`,
  );
  console.log(`blank page              ${median(blank).toFixed(0).padStart(5)} ms`);
  console.log(
    `guide (fr, run-a-raffle) ${median(guide).toFixed(0).padStart(5)} ms   ${ratio.toFixed(2)}× blank ` +
      `(goal ≤ ${GOAL}×) ${ratio <= GOAL ? "ok" : "OVER"}`,
  );
} finally {
  await browser.close();
  await site.dispose();
}
