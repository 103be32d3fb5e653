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

const CLASS = [
  "Alex",
  "Sam",
  "Jordan",
  "Taylor",
  "Morgan",
  "Casey",
  "Riley",
  "Jamie",
  "Avery",
  "Cameron",
  "Drew",
  "Harper",
];

async function checkMatches(receipt: Locator): Promise<void> {
  await receipt.getByRole("button", { name: "Check" }).click();
  await expect
    .poll(() => receipt.locator(".receipt__status").textContent())
    .toBe("Outcome matches this receipt");
}

async function members(card: Locator): Promise<string[]> {
  return (
    await card.locator("[data-testid=team-member] .teams-member__text").allTextContents()
  ).map((s) => s.trim());
}

async function splitClass(page: Page): Promise<void> {
  await page.click("[data-testid=teams-demo-class]");
  await page.fill("[data-testid=teams-team-count]", "3");
  await page.click("[data-testid=teams-captains-random]");
  await page.click("[data-testid=teams-generate]");
  await page.waitForSelector("[data-testid=team-card] >> nth=2");
}

test("a class splits into three teams with random captains, every receipt checks, and a reload keeps it", async () => {
  const { page } = await browser.open("/teams");
  await splitClass(page);
  const cards = page.locator("[data-testid=team-card]");
  expect(await cards.count()).toBe(3);
  const split = await Promise.all([0, 1, 2].map((i) => members(cards.nth(i))));
  expect(split.map((m) => m.length)).toEqual([4, 4, 4]);
  expect(split.flat().sort()).toEqual([...CLASS].sort());
  expect(
    await page
      .locator("[data-testid=team-name]")
      .evaluateAll((els) => els.map((e) => (e as HTMLInputElement).value)),
  ).toEqual(["Team 1", "Team 2", "Team 3"]);

  await checkMatches(page.locator("[data-testid=split-receipt] .receipt"));
  for (let i = 0; i < 3; i++) {
    const card = cards.nth(i);
    expect(await card.locator("[data-testid=captain-badge]").count()).toBe(1);
    await checkMatches(card.locator("[data-testid=captain-receipt] .receipt"));
  }
  await expect
    .poll(() => page.textContent("[data-testid=announcer]"))
    .toBe(split.map((m, i) => `Team ${i + 1}: ${m.join(", ")}`).join(". "));

  await page.click("[data-testid=teams-pick]");
  const picked = page.locator("[data-testid=teams-picked]");
  await checkMatches(picked.locator(".receipt"));
  const href = await picked.getByRole("link").getAttribute("href");
  expect(href).toMatch(/^\/verify#receipt=eyJyZWNvcmQi/);
  const pickedText = await picked.locator(".teams-picked__name").textContent();

  await expect
    .poll(() => page.evaluate(() => localStorage.getItem("turnaki:teams:v1") ?? ""))
    .toContain('"lastPickRecord"');
  await page.reload();
  await page.waitForSelector("[data-testid=team-card] >> nth=2");
  const again = await Promise.all([0, 1, 2].map((i) => members(cards.nth(i))));
  expect(again).toEqual(split);
  expect(await page.locator(".teams-picked__name").textContent()).toBe(pickedText);
  await checkMatches(page.locator("[data-testid=split-receipt] .receipt"));
  await checkMatches(cards.nth(1).locator("[data-testid=captain-receipt] .receipt"));
});

test("dragging a person to another team moves them and clears the split receipt", async () => {
  const { page } = await browser.open("/teams");
  await splitClass(page);
  const cards = page.locator("[data-testid=team-card]");
  const first = await members(cards.nth(0));
  const mover = first.find((_, i) => i > 0) ?? first[0]!;
  const chip = cards.nth(0).locator("[data-testid=team-member]", { hasText: mover });
  const from = (await chip.boundingBox())!;
  const to = (await cards.nth(2).boundingBox())!;
  await page.mouse.move(from.x + 10, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + 14, from.y + from.height / 2);
  await page.mouse.move(to.x + to.width / 2, to.y + 20, { steps: 8 });
  await page.mouse.up();

  await expect.poll(() => members(cards.nth(2))).toContain(mover);
  expect(await members(cards.nth(0))).not.toContain(mover);
  expect(await page.locator("[data-testid=split-receipt]").count()).toBe(0);

  // Tap a name, then a team: the same move without dragging.
  const back = cards.nth(2).locator("[data-testid=team-member]", { hasText: mover });
  await back.click();
  await cards
    .nth(1)
    .getByRole("button", { name: `Move ${mover} here` })
    .click();
  await expect.poll(() => members(cards.nth(1))).toContain(mover);
});

// A longer hang guard for the 100,000-name roster on a loaded machine; speed is bench/teams.sh's.
test("an empty roster refuses to split, and a huge one splits without freezing the page", async () => {
  const { page } = await browser.open("/teams");
  await page.click("[data-testid=teams-generate]");
  expect(await page.textContent("[data-testid=teams-message]")).toBe(
    "Add names before splitting teams",
  );
  await page.fill("[data-testid=teams-roster]", "\n , ,\n\n");
  await page.locator("[data-testid=teams-roster]").blur();
  await page.click("[data-testid=teams-pick]");
  expect(await page.textContent("[data-testid=teams-message]")).toBe("Add names before picking");

  await page.evaluate(() => {
    const area = document.querySelector<HTMLTextAreaElement>("[data-testid=teams-roster]")!;
    const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
    setter.call(area, Array.from({ length: 100_000 }, (_, i) => `Person ${i % 50_000}`).join("\n"));
    area.dispatchEvent(new Event("input", { bubbles: true }));
    // Blurred from the page: the harness's own blur reads the whole 1.3 MB text first.
    area.blur();
  });
  await expect.poll(() => page.textContent("[data-testid=teams-count]")).toBe("Names: 100000");
  await page.click("[data-testid=teams-by-size]");
  await page.fill("[data-testid=teams-size]", "1");
  expect(await page.isVisible("[data-testid=teams-capped]")).toBe(true);
  await page.click("[data-testid=teams-generate]");
  await page.waitForSelector("[data-testid=team-card] >> nth=11");
  expect(await page.locator("[data-testid=team-card]").count()).toBe(12);
  expect(await page.locator("[data-testid=team-member]").count()).toBe(12 * 150);
}, 150_000);

test("default team names follow a language switch at the next split; a custom name stays", async () => {
  const { page } = await browser.open("/teams");
  await page.click("[data-testid=teams-demo-class]");
  await page.fill("[data-testid=teams-team-count]", "3");
  await page.click("[data-testid=teams-generate]");
  await page.waitForSelector("[data-testid=team-card] >> nth=2");
  const names = page.locator("[data-testid=team-name]");
  await names.nth(2).fill("Blue");
  await names.nth(2).press("Enter");

  await page.getByRole("button", { name: "Choose language" }).click();
  await page
    .getByRole("dialog")
    .getByRole("button", { name: /Français/ })
    .click();
  await page.waitForSelector("html[lang=fr-FR]");
  await page.click("[data-testid=teams-generate]");
  await expect
    .poll(() => names.evaluateAll((els) => els.map((e) => (e as HTMLInputElement).value)))
    .toEqual(["Team 1", "Team 2", "Blue"]);

  // Now only default names: two teams are named in French.
  await names.nth(2).fill("");
  await names.nth(2).press("Enter");
  await page.fill("[data-testid=teams-team-count]", "2");
  await page.click("[data-testid=teams-generate]");
  await expect
    .poll(() => names.evaluateAll((els) => els.map((e) => (e as HTMLInputElement).value)))
    .toEqual(["Équipe 1", "Équipe 2"]);
});
