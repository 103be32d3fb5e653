import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "./support/browser";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser.close();
});

const NAMES = ["Ann", "Bo", "Cyrus", "Di", "Ed"];

async function openStudio(reducedMotion = false): Promise<Page> {
  const { page } = await browser.open("/wheelspin");
  if (reducedMotion) await page.emulateMedia({ reducedMotion: "reduce" });
  await page.waitForSelector("[data-testid=entries-text]");
  return page;
}

async function typeEntries(page: Page, names: readonly string[]): Promise<void> {
  await page.fill("[data-testid=entries-text]", names.join("\n"));
  await page.locator("[data-testid=entries-text]").blur();
  await page.waitForSelector(`.wheel-canvas[data-slices="${names.length}"]`);
}

const historyCount = (page: Page) => page.locator("[data-testid=history-item]").count();

/** Index of the equal slice under the pointer at the top, computed from the resting rotation. */
function sliceUnderPointer(rotation: number, count: number): number {
  const tau = 2 * Math.PI;
  const angle = (((-Math.PI / 2 - rotation) % tau) + tau) % tau;
  return Math.min(count - 1, Math.floor(angle / (tau / count)));
}

test("type five names, spin, land on the recorded winner and check its receipt", async () => {
  const page = await openStudio();
  await typeEntries(page, NAMES);
  const lockedRailItems = page.locator("nav [aria-disabled=true]");
  expect(await lockedRailItems.count()).toBe(0);
  await page.click("[data-testid=spin-button]");
  await page.waitForSelector(".wheel-canvas[data-spinning=true]");
  // the rail is locked while the wheel turns, so the active wheel cannot change under it
  expect(await lockedRailItems.count()).toBeGreaterThan(0);
  const item = page.locator("[data-testid=history-item]").first();
  await item.waitFor({ timeout: 90_000 });
  expect(await historyCount(page)).toBe(1);

  const winner = (await item.locator(".history__winner").textContent())?.trim();
  const winnerId = await item.getAttribute("data-winner-entry-id");
  expect(NAMES).toContain(winner);
  expect(await page.locator("[data-testid=result-winner]").textContent()).toBe(winner);

  const wheel = page.locator(".wheel-canvas");
  await page.waitForSelector(".wheel-canvas[data-spinning=false]");
  const rotation = Number(await wheel.getAttribute("data-rotation"));
  expect(NAMES[sliceUnderPointer(rotation, NAMES.length)]).toBe(winner);
  expect(await wheel.getAttribute("data-pointer-entry-id")).toBe(winnerId);

  await item.getByRole("button", { name: "Check" }).click();
  await expect
    .poll(() => item.locator(".receipt__status").textContent())
    .toBe("Outcome matches this receipt");
}, 120_000);

test("Space and the hub both spin", async () => {
  const page = await openStudio(true);
  await typeEntries(page, NAMES);
  await page.locator("body").click({ position: { x: 5, y: 5 } });
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("Space");
  await expect.poll(() => historyCount(page)).toBe(1);
  await page.click("[data-testid=wheel-hub]");
  await expect.poll(() => historyCount(page)).toBe(2);
  // Space typed into the entries is text, not a spin
  await page.focus("[data-testid=entries-text]");
  await page.keyboard.press("Space");
  await page.waitForTimeout(300);
  expect(await historyCount(page)).toBe(2);
});

test("Space spins after a click on an empty part of the page", async () => {
  const page = await openStudio(true);
  await typeEntries(page, NAMES);
  // A click on an empty area focuses the page's main region, which has a tab index for the skip link.
  await page.locator("#main-content").focus();
  expect(await page.evaluate(() => document.activeElement?.id)).toBe("main-content");
  await page.keyboard.press("Space");
  await expect.poll(() => historyCount(page)).toBe(1);
});

test("a language switch redraws the empty wheel and names the untouched first wheel in it", async () => {
  const page = await openStudio();
  const title = page.locator(".wheel-studio__title");
  await expect.poll(() => title.textContent()).toBe("New wheel");
  const pixels = () =>
    page
      .locator(".wheel-canvas canvas")
      .evaluate((canvas: HTMLCanvasElement) => canvas.toDataURL());
  const english = await pixels();
  await page.getByRole("button", { name: "Choose language" }).click();
  await page
    .getByRole("dialog")
    .getByRole("button", { name: /Deutsch/ })
    .click();
  await expect.poll(() => title.textContent()).toBe("Neues Rad");
  await expect.poll(pixels).not.toBe(english);
});

test("a flick of the wheel spins it; a slow drag only turns it", async () => {
  const page = await openStudio(true);
  await typeEntries(page, NAMES);
  const box = (await page.locator(".wheel-canvas__surface").boundingBox())!;
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  const r = box.width * 0.35;
  const at = (angle: number) => [cx + r * Math.cos(angle), cy + r * Math.sin(angle)] as const;

  // slow: 0.03 rad every 100 ms, about 0.3 rad/s, below the flick threshold
  await page.mouse.move(...at(0));
  await page.mouse.down();
  for (let i = 1; i <= 10; i++) {
    await page.waitForTimeout(100);
    await page.mouse.move(...at(i * 0.03));
  }
  await page.mouse.up();
  await page.waitForTimeout(300);
  expect(await historyCount(page)).toBe(0);

  // fast: the same quarter turn in a few quick moves
  await page.mouse.move(...at(0));
  await page.mouse.down();
  for (let i = 1; i <= 4; i++) {
    await page.mouse.move(...at((i / 4) * (Math.PI / 2)));
    await page.waitForTimeout(10);
  }
  await page.mouse.up();
  await expect.poll(() => historyCount(page)).toBe(1);
});

test("fewer than two entries refuses to spin", async () => {
  const page = await openStudio(true);
  await typeEntries(page, ["Only me"]);
  const button = page.locator("[data-testid=spin-button]");
  expect(await button.isDisabled()).toBe(true);
  expect(await page.locator("[data-testid=spin-hint]").textContent()).toBe(
    "Add at least two entries to spin.",
  );
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("Space");
  await page.locator("[data-testid=wheel-hub]").click({ force: true });
  await page.waitForTimeout(300);
  expect(await historyCount(page)).toBe(0);
  expect(await page.locator(".wheel-canvas").getAttribute("data-spinning")).not.toBe("true");
});
