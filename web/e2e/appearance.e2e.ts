import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "./support/browser";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

/** What the page shows of high contrast: the root flag and one of the colours it swaps in. */
const contrastShown = (page: Page) =>
  page.evaluate(() => {
    const root = document.documentElement;
    return `${root.dataset.highContrast}|${root.style.getPropertyValue("--tu-text").trim()}`;
  });

test("high contrast chosen in the Appearance dialog shows at once and survives a reload", async () => {
  const { page } = await browser.open("/wheelspin");
  await page.waitForSelector("[data-testid=entries-text]");
  expect(await contrastShown(page)).toBe("false|");

  await page.getByRole("button", { name: "Appearance", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Appearance" });
  await dialog.waitFor();
  const toggle = dialog.getByRole("checkbox", { name: "High contrast" });
  await toggle.check();
  expect(await contrastShown(page)).toBe("true|#f8fafc");

  await page.reload();
  await page.waitForSelector("[data-testid=entries-text]");
  expect(await contrastShown(page)).toBe("true|#f8fafc");
  await page.getByRole("button", { name: "Appearance", exact: true }).click();
  expect(
    await page
      .getByRole("dialog", { name: "Appearance" })
      .getByRole("checkbox", {
        name: "High contrast",
      })
      .isChecked(),
  ).toBe(true);
});
