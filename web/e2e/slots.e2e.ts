import { afterAll, beforeAll, expect, test } from "vitest";
import type { Locator, Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "./support/browser";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser.close();
});

const LIBRARY_KEY = "turnaki:v12";

async function checkMatches(
  receipt: Locator,
  text = "Outcome matches this receipt",
): Promise<void> {
  await receipt.getByRole("button", { name: "Check" }).click();
  await expect.poll(() => receipt.locator(".receipt__status").textContent()).toBe(text);
}

async function slots(page: Page): Promise<void> {
  await page.waitForSelector("[data-testid=roll-button]");
}

/** Sets the active reel's spin duration to the shortest, 2.5 s. */
async function shortestRoll(page: Page): Promise<void> {
  await page.focus("[data-testid=slot-duration]");
  await page.keyboard.press("Home");
  await expect.poll(() => page.inputValue("[data-testid=slot-duration]")).toBe("2500");
}

test("the meal builder makes three reels; one roll gives three receipts that each check", async () => {
  const { page } = await browser.open("/slots");
  await page.emulateMedia({ reducedMotion: "reduce" });
  await slots(page);
  expect(await page.isDisabled("[data-testid=roll-button]")).toBe(true);
  await page.click("[data-testid=meal-builder]");
  await expect.poll(() => page.locator("[data-testid=reel]").count()).toBe(3);
  expect(await page.locator(".slots-reel-card__header h2").allTextContents()).toEqual([
    "Protein",
    "Carbs",
    "Veg",
  ]);

  await page.click("[data-testid=roll-button]");
  const result = page.locator("[data-testid=roll-result]");
  await result.waitFor();
  const winners = (await result.locator("[data-testid=roll-winners]").textContent())!.split(" · ");
  expect(winners.length).toBe(3);
  const reels = page.locator("[data-testid=reel]");
  for (let i = 0; i < 3; i++) {
    expect(await reels.nth(i).getAttribute("data-landing-text")).toBe(winners[i]);
  }
  await checkMatches(result.locator(".receipt--set"), "Every reel matches its receipt");
  const each = result.locator("[data-testid=reel-receipts] .receipt");
  expect(await each.count()).toBe(3);
  for (let i = 0; i < 3; i++) await checkMatches(each.nth(i));

  // The share card is made from the roll's winners: its file is named for the first reel's.
  await result.getByTestId("roll-share-card").click();
  const card = page.getByRole("dialog", { name: "Share Card Studio" });
  const download = page.waitForEvent("download");
  await card.getByRole("button", { name: "Download" }).click();
  const slug = winners[0]!.toLowerCase().replace(/[^a-z0-9]+/g, "-");
  expect((await download).suggestedFilename()).toBe(`turnaki-${slug}-square.png`);
  await card.getByRole("button", { name: "Close" }).first().click();

  // The library is written shortly after the roll; a reload finds the reels and their history.
  await expect
    .poll(async () => {
      const text = (await page.evaluate((key) => localStorage.getItem(key), LIBRARY_KEY)) ?? "";
      return (text.match(/"spinNumber":1/g) ?? []).length;
    })
    .toBe(3);
  await page.reload();
  await slots(page);
  await expect.poll(() => page.locator("[data-testid=reel]").count()).toBe(3);
  const history = page.locator("[data-testid=history-item]");
  expect(await history.count()).toBe(1);
  expect((await history.first().locator(".history__winner").textContent())?.trim()).toBe(
    winners[0],
  );
  await checkMatches(history.first().locator(".receipt"));
});

test("each reel stops on the entry its record names, even among equal texts", async () => {
  const { page } = await browser.open("/slots");
  await slots(page);
  await page.fill("[data-testid=entries-text]", "Ann\nAnn\nAnn\nBo");
  await page.locator("[data-testid=entries-text]").blur();
  await shortestRoll(page);
  await page.click("[data-testid=roll-button]");
  const reel = page.locator("[data-testid=reel]");
  await page.waitForSelector("[data-testid=result-stage]", { timeout: 15_000 });

  const recorded = await page
    .locator("[data-testid=history-item]")
    .first()
    .getAttribute("data-winner-entry-id");
  expect(recorded).toBeTruthy();
  expect(await reel.getAttribute("data-landing-entry-id")).toBe(recorded);
  const text = await reel.getAttribute("data-landing-text");
  expect(await page.textContent("[data-testid=result-winner]")).toBe(text);

  // The landing row sits exactly on the selection line.
  const line = (await reel.locator(".reel__line").boundingBox())!;
  const landing = (await reel.locator(".reel__row--landing").boundingBox())!;
  expect(Math.abs(landing.y + landing.height / 2 - (line.y + line.height / 2))).toBeLessThan(2);

  // The record's outcome names the same entry, and its receipt checks.
  await checkMatches(page.locator("[data-testid=result-stage] .receipt"));
  // The library reaches storage through the deferred writer, a moment after the roll.
  await expect
    .poll(() => page.evaluate((key) => localStorage.getItem(key) ?? "", LIBRARY_KEY), {
      timeout: 15_000,
    })
    .toContain(`"outcome":["${recorded}"]`);
});

test("leaving Slots during a roll records nothing", async () => {
  const { page } = await browser.open("/teams");
  await page.waitForSelector("[data-testid=teams-roster]");
  await page.getByRole("navigation").getByRole("link", { name: "Slots" }).click();
  await slots(page);
  await page.fill("[data-testid=entries-text]", "Ann\nBo\nCy");
  await page.locator("[data-testid=entries-text]").blur();
  await page.click("[data-testid=roll-button]");
  await page.waitForSelector("[data-testid=reel][data-phase=moving]");
  // The rail stays put while reels roll; the browser's Back button still leaves.
  await page.goBack();
  await page.waitForSelector("[data-testid=teams-roster]");
  await page.goForward();
  await slots(page);
  expect(await page.isEnabled("[data-testid=roll-button]")).toBe(true);
  expect(await page.locator("[data-testid=history-item]").count()).toBe(0);
  expect(await page.locator("[data-testid=result-stage], [data-testid=roll-result]").count()).toBe(
    0,
  );
});
