import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { axeFindings } from "./support/axe";
import { baseUrl, launchBrowser, type TestBrowser } from "./support/browser";
import { firstVisitContext } from "./support/chromium";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser.close();
});

/** What a page is waiting for before it is whole. */
const PAGES: ReadonlyArray<readonly [string, string]> = [
  ["/", ".home"],
  ["/wheelspin", "[data-testid=spin-button]"],
  ["/slots", "[data-testid=roll-button]"],
  ["/spinsheet", "[data-testid=sheet-generate]"],
  ["/teams", "[data-testid=teams-roster]"],
  ["/library", ".library-page"],
  ["/verify", "main h1"],
];

describe("a first visit passes axe-core's WCAG 2.1 AA rules", () => {
  test.each(PAGES)("%s", async (path, ready) => {
    const context = await firstVisitContext(browser.browser, { locale: "en-GB" });
    try {
      const page = await context.newPage();
      await page.goto(new URL(path, baseUrl()).href);
      await page.waitForSelector(ready);
      // The release splash opens over every page on a first visit; it is checked with the page.
      const splash = page.getByRole("dialog", { name: "Turnaki V9" });
      await splash.waitFor();
      expect(await axeFindings(page)).toEqual([]);
      // Behind the modal splash the page is inert; closed, the page itself is checked.
      await splash.getByRole("button", { name: "Start spinning" }).click();
      await expect.poll(() => splash.isVisible()).toBe(false);
      expect(await axeFindings(page)).toEqual([]);
    } finally {
      await context.close();
    }
  });
});

/** The live region's words once they settle. */
async function announced(page: Page): Promise<string> {
  return (await page.textContent("[data-testid=announcer]")) ?? "";
}

const focusedTestId = (page: Page) =>
  page.evaluate(() => document.activeElement?.getAttribute("data-testid") ?? "");

describe("results are announced politely and focus stays on the control", () => {
  test("a wheel spin announces its winner", async () => {
    const { page } = await browser.open("/wheelspin");
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.fill("[data-testid=entries-text]", "Ann\nBo\nCy");
    await page.locator("[data-testid=entries-text]").blur();
    await page.focus("[data-testid=spin-button]");
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-testid=result-winner]", { timeout: 30_000 });
    const winner = await page.textContent("[data-testid=result-winner]");
    await expect.poll(() => announced(page)).toBe(`Winner · draw #1: ${winner}`);
    expect(await focusedTestId(page)).toBe("spin-button");
  });

  test("a Slots roll announces its winners and keeps focus on Roll", async () => {
    const { page } = await browser.open("/slots");
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.click("[data-testid=meal-builder]");
    await expect.poll(() => page.locator("[data-testid=reel]").count()).toBe(3);
    await page.focus("[data-testid=roll-button]");
    await page.keyboard.press("Enter");
    await page.waitForSelector("[data-testid=roll-result]", { timeout: 30_000 });
    const winners = (await page.textContent("[data-testid=roll-winners]"))!.split(" · ");
    await expect.poll(() => announced(page)).toBe(`Roll: ${winners.join(", ")}`);
    expect(await focusedTestId(page)).toBe("roll-button");
  });

  test("drawn sheet rows are announced", async () => {
    const { page } = await browser.open("/spinsheet");
    const column = page.locator("[data-testid=sheet-column]").first();
    await column.locator("[data-testid=sheet-values]").fill("Amy\nBen\nCal");
    await page.fill("[data-testid=sheet-rows-to-draw]", "2");
    await page.focus("[data-testid=sheet-draw-rows]");
    await page.keyboard.press("Enter");
    const cards = page.locator("[data-testid=sheet-drawn-rows] strong");
    await cards.first().waitFor();
    const names = await cards.allTextContents();
    await expect.poll(() => announced(page)).toBe(`2 rows drawn: ${names.join(", ")}`);
    expect(await focusedTestId(page)).toBe("sheet-draw-rows");
  });
});
