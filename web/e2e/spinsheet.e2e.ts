import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { checkReceiptRows, decodeReceiptLink } from "../engine";
import { launchBrowser, type TestBrowser } from "./support/browser";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser.close();
});

async function openSheet(): Promise<Page> {
  const { page } = await browser.open("/spinsheet");
  await page.waitForSelector("[data-testid=sheet-column]");
  return page;
}

async function fillColumns(page: Page, columns: readonly [string, string][]) {
  while ((await page.locator("[data-testid=sheet-column]").count()) < columns.length) {
    await page.click("[data-testid=sheet-add-column]");
  }
  for (const [i, [heading, values]] of columns.entries()) {
    const column = page.locator("[data-testid=sheet-column]").nth(i);
    await column.locator("[data-testid=sheet-heading]").fill(heading);
    await column.locator("[data-testid=sheet-heading]").blur();
    await column.locator("[data-testid=sheet-values]").fill(values);
  }
}

async function checkFirstReceipt(page: Page, scope: string) {
  const receipt = page.locator(`${scope} .receipt`).first();
  await receipt.getByRole("button", { name: "Check" }).click();
  await expect
    .poll(() => receipt.locator(".receipt__status").textContent())
    .toBe("Outcome matches this receipt");
}

test("build a sheet, generate, draw rows and check their receipts and link; reload keeps it", async () => {
  const page = await openSheet();
  await fillColumns(page, [
    ["Name", "Amy\nBen\nCal\nDee"],
    ["Prize", "Cake\nBook\nPen\nHat"],
  ]);
  await page.click("[data-testid=sheet-generate]");
  const rows = page.locator("[data-testid=sheet-result-table] tbody tr");
  await expect.poll(() => rows.count()).toBe(4);
  const firstRow = await rows.first().locator("td").allTextContents();
  expect([
    ["Amy", "Cake"],
    ["Ben", "Book"],
    ["Cal", "Pen"],
    ["Dee", "Hat"],
  ]).toContainEqual(firstRow);
  await checkFirstReceipt(page, "[data-testid=sheet-result]");

  await page.fill("[data-testid=sheet-rows-to-draw]", "2");
  await page.click("[data-testid=sheet-draw-rows]");
  await expect.poll(() => page.locator("[data-testid=sheet-drawn-rows] li").count()).toBe(2);
  await checkFirstReceipt(page, "[data-testid=sheet-row-draw]");

  const href = (await page.locator("[data-testid=sheet-verify-link]").getAttribute("href"))!;
  expect(href.startsWith("/verify#receipt=")).toBe(true);
  const bundle = decodeReceiptLink(href.slice("/verify".length));
  if (bundle === null || bundle === "unreadable") throw new Error("link did not decode");
  const check = checkReceiptRows(bundle);
  expect(check.verdict.valid).toBe(true);
  const verifier = resolve(__dirname, "../../build/bin/turnaki-verify");
  if (existsSync(verifier)) {
    expect(execFileSync(verifier, ["--link", href]).toString()).toMatch(/valid\s*$/);
  }

  await page.reload();
  await page.waitForSelector("[data-testid=sheet-column]");
  expect(await page.locator("[data-testid=sheet-values]").first().inputValue()).toBe(
    "Amy\nBen\nCal\nDee",
  );
  await expect.poll(() => rows.count()).toBe(4);
});

test("an allocation deals the pool with receipts that check", async () => {
  const page = await openSheet();
  await fillColumns(page, [
    ["Name", "Amy\nBen"],
    ["Qty", "2\n1"],
    ["Pool", "Red\nBlue\nGreen\nGold"],
  ]);
  await page.click("[data-testid=sheet-mode-allocation]");
  await page.click("[data-testid=sheet-generate-allocation]");
  const rows = page.locator("[data-testid=sheet-allocation-table] tbody tr");
  await expect.poll(() => rows.count()).toBe(3);
  await checkFirstReceipt(page, "[data-testid=sheet-allocation-result]");

  await page.locator("[data-testid=sheet-values]").nth(1).fill("9\n1");
  await page.click("[data-testid=sheet-generate-allocation]");
  await expect
    .poll(() => page.locator(".toast").last().textContent())
    .toContain("Not enough results available. Need 10, have 4.");
});

test("a CSV imports as the current result; a legacy workbook is refused with its message", async () => {
  const page = await openSheet();
  const csv = 'Name;Table\nAmy;1\n"Ben\nBo";2\n';
  await page.setInputFiles("[data-testid=sheet-import-input]", {
    name: "guests.csv",
    mimeType: "text/csv",
    buffer: Buffer.from(csv),
  });
  const rows = page.locator("[data-testid=sheet-result-table] tbody tr");
  await expect.poll(() => rows.count(), { timeout: 20_000 }).toBe(2);
  expect(await rows.nth(1).locator("td").allTextContents()).toEqual(["Ben Bo", "2"]);
  expect(await page.locator("[data-testid=sheet-heading]").nth(1).inputValue()).toBe("Table");

  await page.setInputFiles("[data-testid=sheet-import-input]", {
    name: "old.xls",
    mimeType: "application/vnd.ms-excel",
    buffer: Buffer.from([1, 2, 3]),
  });
  await expect
    .poll(() => page.locator(".toast").last().textContent(), { timeout: 10_000 })
    .toContain("Legacy .xls files are no longer supported.");
  await expect.poll(() => rows.count()).toBe(2);
});

test("Import from Google Sheets appends column A to the wheel; a bad link keeps the wheel and says why", async () => {
  const { page } = await browser.open("/wheelspin");
  await page.waitForSelector("[data-testid=entries-panel]");
  await page.click("[data-testid=view-list]");
  await page.fill("[data-testid=entries-text]", "Zed");
  await page.locator("[data-testid=entries-text]").blur();
  await page.waitForSelector('.wheel-canvas[data-slices="1"]');
  // The spreadsheet service is outside our machines: it answers here with a tab's CSV export.
  const asked: string[] = [];
  await page.route("https://docs.google.com/**", (route) => {
    asked.push(route.request().url());
    return route.fulfill({
      status: 200,
      contentType: "text/csv",
      body: 'Names,Table\nAmy,1\n"Ben\nBoe",2\n,3\nCal,4\n',
    });
  });

  await page.click("[data-testid=sheets-import-open]");
  await page.fill("[data-testid=sheets-import-link]", "not a sheet");
  await page.click("[data-testid=sheets-import-submit]");
  await expect
    .poll(() => page.locator("[data-testid=sheets-import-error]").textContent())
    .toBe("That does not look like a Google Sheets link.");
  expect(await page.inputValue("[data-testid=sheets-import-link]")).toBe("not a sheet");
  expect(await page.inputValue("[data-testid=entries-text]")).toBe("Zed");

  const id = "1AbCdEfGhIjKlMnOpQrStUvWxYz_0123456789";
  await page.fill(
    "[data-testid=sheets-import-link]",
    `https://docs.google.com/spreadsheets/d/${id}/edit#gid=42`,
  );
  await page.click("[data-testid=sheets-import-submit]");
  await page.waitForSelector('.wheel-canvas[data-slices="4"]');
  expect(await page.inputValue("[data-testid=entries-text]")).toBe("Zed\nAmy\nBen Boe\nCal");
  expect(asked).toEqual([`https://docs.google.com/spreadsheets/d/${id}/export?format=csv&gid=42`]);
  await expect
    .poll(() => page.locator("[data-testid=toast]", { hasText: "3 entries imported" }).count())
    .toBe(1);
  expect(await page.locator("[data-testid=sheets-import-form]").isVisible()).toBe(false);
});

test("a sheet's icon is chosen from the icon menu, by pointer or keyboard, and kept", async () => {
  const page = await openSheet();
  const button = page.locator("[data-testid=sheet-icon]");
  expect(await button.getAttribute("aria-label")).toBe("Change icon (now Spreadsheet)");
  await button.click();
  const items = page.getByRole("menuitemradio");
  expect(await items.count()).toBe(44);
  expect(await page.getByRole("menuitemradio", { checked: true }).getAttribute("aria-label")).toBe(
    "Spreadsheet",
  );
  await page.getByRole("menuitemradio", { name: "Trophy" }).click();
  expect(await items.count()).toBe(0);
  expect(await button.getAttribute("aria-label")).toBe("Change icon (now Trophy)");

  // Keyboard: the menu opens on the chosen icon; arrows move, Enter picks, Escape cancels.
  await button.press("Enter");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Enter");
  expect(await button.getAttribute("aria-label")).toBe("Change icon (now Rocket)");
  await button.press("Enter");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Escape");
  expect(await items.count()).toBe(0);
  expect(await button.getAttribute("aria-label")).toBe("Change icon (now Rocket)");

  await expect
    .poll(() =>
      page.evaluate(() => localStorage.getItem("turnaki:spin-sheet:v6")?.includes('"rocket"')),
    )
    .toBe(true);
  await page.reload();
  await page.waitForSelector("[data-testid=sheet-column]");
  expect(await page.locator("[data-testid=sheet-icon]").getAttribute("aria-label")).toBe(
    "Change icon (now Rocket)",
  );
});
