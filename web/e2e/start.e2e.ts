import { afterAll, beforeAll, expect, test } from "vitest";
import { launchBrowser, type TestBrowser } from "./support/browser";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser.close();
});

test("the production build starts and marks itself ready", async () => {
  const { page } = await browser.open("/");
  await page.waitForSelector("html[data-app-ready]");
  expect(await page.title()).toContain("Turnaki");
});
