import { appendFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "./support/browser";
import { privateSite, type PrivateSite } from "./support/site";

let browser: TestBrowser;
let site: PrivateSite;
const contexts: BrowserContext[] = [];

beforeAll(async () => {
  browser = await launchBrowser();
});
afterEach(async () => {
  for (const context of contexts.splice(0)) await context.close();
  await site?.dispose();
});
afterAll(async () => {
  await browser.close();
});

const COUNT_LOADS = `sessionStorage.setItem("test:loads", String(Number(sessionStorage.getItem("test:loads") ?? 0) + 1));`;
const loads = async (page: Page) =>
  Number(await page.evaluate(() => sessionStorage.getItem("test:loads")));

/** A first visit, until the worker has installed and controls the page. */
async function firstVisit(path: string): Promise<Page> {
  site = await privateSite();
  const context = await browser.browser.newContext({ locale: "en-GB" });
  contexts.push(context);
  await context.addInitScript(COUNT_LOADS);
  const page = await context.newPage();
  await page.goto(new URL(path, site.url).href);
  await page.waitForSelector("html[data-app-ready]");
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return page;
}

describe("offline", () => {
  test("after one visit the home page and the studio open without a network and a spin keeps its receipt", async () => {
    const page = await firstVisit("/");
    expect(await loads(page)).toBe(1);
    const icons = await page.evaluate(async () => {
      const names = await caches.keys();
      const cached: string[] = [];
      for (const name of names) {
        for (const request of await (await caches.open(name)).keys()) {
          const path = new URL(request.url).pathname;
          if (path.startsWith("/icons/")) cached.push(path);
        }
      }
      return cached.sort();
    });
    // Every icon the launcher and the tab need, but not the 1024-pixel one.
    expect(icons).toEqual([180, 192, 32, 48, 512].map((s) => `/icons/icon-${s}.png`));
    await site.stop();
    await page.context().setOffline(true);

    await page.goto(new URL("/en-gb", site.url).href);
    await expect
      .poll(() => page.locator("main h1").first().textContent())
      .toBe("Let the wheel decide.");
    expect(await page.getByTestId("offline-banner").textContent()).toContain(
      "Local wheels, slot sets, Spin Sheets and Teams still work.",
    );

    // A deep link that was never visited: the cached shell and the precached studio.
    await page.goto(new URL("/en-gb/wheelspin", site.url).href);
    await page.emulateMedia({ reducedMotion: "reduce" });
    const entries = page.getByTestId("entries-text");
    await entries.fill("Ann\nBo\nCyrus");
    await entries.blur();
    await page.waitForSelector('.wheel-canvas[data-slices="3"]');
    await page.getByTestId("spin-button").click();
    const item = page.getByTestId("history-item").first();
    await item.waitFor({ timeout: 60_000 });
    await item.getByRole("button", { name: "Check" }).click();
    await expect
      .poll(() => item.locator(".receipt__status").textContent())
      .toBe("Outcome matches this receipt");

    // An uncached script is answered, not left hanging; an unknown page falls back to the shell.
    const missing = await page.evaluate(async () => {
      const response = await fetch("/assets/never-built.js");
      return { status: response.status, body: await response.text() };
    });
    expect(missing).toEqual({
      status: 503,
      body: "/* Turnaki offline: chrome script was not cached on this device. */",
    });
  }, 120_000);
});

describe("updates", () => {
  test("a new release is offered with the banner, and Reload takes it", async () => {
    const page = await firstVisit("/wheelspin");
    // Publish a "new build": any change to the worker script makes it a new release.
    appendFileSync(join(site.dir, "sw.js"), "\n// next release\n");
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration?.update();
    });
    const banner = page.getByTestId("update-banner");
    await banner.waitFor();
    expect(await banner.textContent()).toContain(
      "Update available. Reload to get the latest version.",
    );
    expect(await loads(page)).toBe(1);

    await banner.getByRole("button", { name: "Reload" }).click();
    await expect.poll(() => loads(page)).toBe(2);
    await page.waitForSelector("html[data-app-ready]");
    expect(await page.getByTestId("update-banner").count()).toBe(0);
  }, 60_000);
});
