// First paint of the home page and the studio in Chromium, against a blank page served the same
// way in the same run. Cold: a fresh profile. Warm: a second visit (HTTP cache and service worker).
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser } from "playwright-core";
import { launchChromium } from "../e2e/support/chromium";
import { privateSite } from "../e2e/support/site";
import { firstContentfulPaint, median } from "./figures";

const ROUNDS = 5;
const COLD_GOAL = 2; // at most twice the blank page's time
const WARM_GOAL_MS = 300; // at most this much over the blank page's warm time

const site = await privateSite();
writeFileSync(join(site.dir, "blank.html"), "<!doctype html><title>blank</title><p>Turnaki</p>");
const browser: Browser = await launchChromium();

async function firstPaint(path: string, warm: boolean): Promise<number> {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    const url = new URL(path, site.url).href;
    if (warm) {
      await page.goto(url);
      await page.waitForLoadState("load");
      if (path !== "/blank.html") {
        await page.waitForFunction("navigator.serviceWorker.controller !== null");
      }
    }
    await page.goto(url);
    return await firstContentfulPaint(page);
  } finally {
    await context.close();
  }
}

async function measure(path: string, warm: boolean): Promise<number> {
  const times: number[] = [];
  for (let i = 0; i < ROUNDS; i++) times.push(await firstPaint(path, warm));
  return median(times);
}

try {
  const blankCold = await measure("/blank.html", false);
  const blankWarm = await measure("/blank.html", true);
  console.log(
    `first contentful paint, medians of ${ROUNDS} visits each, production build on loopback`,
  );
  console.log(
    "page          cold      vs blank (goal ≤ 2×)   warm      over blank (goal < 300 ms)",
  );
  const ms = (value: number) => `${value.toFixed(0).padStart(5)} ms`;
  console.log(`blank      ${ms(blankCold)}                        ${ms(blankWarm)}`);
  for (const [name, path] of [
    ["home", "/en-gb"],
    ["studio", "/en-gb/wheelspin"],
  ] as const) {
    const cold = await measure(path, false);
    const warm = await measure(path, true);
    const ratio = cold / blankCold;
    const over = warm - blankWarm;
    console.log(
      `${name.padEnd(8)}   ${ms(cold)}   ${ratio.toFixed(2)}× ${ratio <= COLD_GOAL ? "ok " : "OVER"}              ` +
        `${ms(warm)}   ${ms(over)} ${over < WARM_GOAL_MS ? "ok" : "OVER"}`,
    );
  }
} finally {
  await browser.close();
  await site.dispose();
}
