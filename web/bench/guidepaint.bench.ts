// First paint of a guide (a static page with its small scripts, no application bundle) against a
// blank page served the same way in the same run, fresh profile each visit. Goal: within 1.2×.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { launchChromium } from "../e2e/support/chromium";
import { privateSite } from "../e2e/support/site";
import { firstContentfulPaint, median } from "./figures";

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
    return await firstContentfulPaint(page);
  } finally {
    await context.close();
  }
}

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
