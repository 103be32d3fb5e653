import { mkdtemp, readFile, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "./support/browser";
import { toneWav, zipWith } from "./support/files";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser.close();
});

async function openStudio(): Promise<Page> {
  const { page } = await browser.open("/wheelspin");
  await page.emulateMedia({ reducedMotion: "reduce" });
  await page.waitForSelector("[data-testid=entries-panel]");
  return page;
}

async function typeEntries(page: Page, names: readonly string[]): Promise<void> {
  await page.click("[data-testid=view-list]");
  await page.fill("[data-testid=entries-text]", names.join("\n"));
  await page.locator("[data-testid=entries-text]").blur();
  await page.waitForSelector(`.wheel-canvas[data-slices="${names.length}"]`);
}

const toast = (page: Page, text: string) => page.locator("[data-testid=toast]", { hasText: text });
const rowTexts = (page: Page) =>
  page
    .locator("[data-testid=entry-row] .entry-row__text")
    .evaluateAll((inputs) => inputs.map((i) => (i as HTMLInputElement).value));
const historyItems = (page: Page) => page.locator("[data-testid=history-item]");

async function spinAndWait(page: Page, count: number): Promise<void> {
  await page.click("[data-testid=spin-button]");
  await expect.poll(() => historyItems(page).count(), { timeout: 30_000 }).toBe(count);
}

test("details view: add with the duplicate refusal, keyboard reorder, weights in the odds", async () => {
  const page = await openStudio();
  await typeEntries(page, ["Ann", "Bo", "Cy"]);
  await page.click("[data-testid=view-details]");
  await page.getByRole("switch", { name: "Allow duplicates" }).uncheck();

  const add = page.locator("[data-testid=entry-add]");
  await add.fill("Di");
  await add.press("Enter");
  await expect.poll(() => rowTexts(page)).toEqual(["Ann", "Bo", "Cy", "Di"]);
  await add.fill("ann");
  await add.press("Enter");
  expect(await page.locator("[data-testid=entry-add-notice]").textContent()).toBe(
    "Duplicate entries are disabled for this wheel",
  );
  expect(await add.inputValue()).toBe("ann");

  // Space picks Ann up, two presses of the down arrow move her, Space drops her.
  const handle = page.getByRole("button", { name: "Reorder “Ann”" });
  await handle.focus();
  await page.keyboard.press("Space");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Space");
  await expect.poll(() => rowTexts(page)).toEqual(["Bo", "Cy", "Ann", "Di"]);
  expect(await historyItems(page).count()).toBe(0); // Space on the handle never spins

  await page.click("[data-testid=weights-toggle]");
  const odds = page.locator("[data-testid=odds-summary]");
  const before = await odds.textContent();
  const weight = page.getByRole("spinbutton", { name: "Weight of “Bo”" });
  await weight.fill("7");
  await expect.poll(() => odds.textContent()).not.toBe(before);
  expect(await odds.textContent()).toContain("70%");
  expect(
    await page
      .locator("[data-testid=entry-row]")
      .first()
      .locator("[data-testid=entry-chance]")
      .textContent(),
  ).toBe("70%");

  // The chosen view and the new order survive a reload.
  await page.waitForTimeout(500);
  await page.reload();
  await page.waitForSelector("[data-testid=entry-row]");
  expect(await rowTexts(page)).toEqual(["Bo", "Cy", "Ann", "Di"]);
});

test("a large list is virtualised, without drag handles, with its note", async () => {
  const page = await openStudio();
  await page.click("[data-testid=view-details]");
  const lines = Array.from({ length: 10_000 }, (_, i) => `Name ${i + 1}`).join("\n");
  // As a paste lands: the value set at once and one input event (typing 10,000 lines would take
  // the test far longer than a user's paste).
  await page.locator("[data-testid=entries-bulk]").evaluate((area, value) => {
    const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
    set.call(area, value);
    area.dispatchEvent(new Event("input", { bubbles: true }));
  }, lines);
  await page.getByRole("button", { name: "Add bulk entries" }).click();
  await expect
    .poll(() => page.locator("[data-testid=entries-count]").textContent())
    .toBe("10,000 enabled / 10,000 total.");
  expect(await page.locator("[data-testid=entries-large]").textContent()).toBe(
    "Large list: drag-and-drop is paused so editing stays smooth.",
  );
  expect(await page.locator(".entry-row__handle").count()).toBe(0);
  const built = await page.locator("[data-testid=entry-row]").count();
  expect(built).toBeLessThan(60);
  // Rows are reused as the list scrolls: each shows the entry at its place, and a field that had
  // the focus lets it go rather than go on showing another entry.
  // A jump of 128 rows hands the row of Name 11 the entry 128 places on, where it stands.
  await page.locator("[data-testid=entry-row] .entry-row__text").nth(10).focus();
  await page.locator("[data-testid=entries-rows]").evaluate((el) => (el.scrollTop = 56 * 128));
  await expect
    .poll(() => page.locator("[data-testid=entry-row]").first().getAttribute("data-index"))
    .toBe("120");
  const shown = await page
    .locator("[data-testid=entry-row]")
    .evaluateAll((rows) =>
      rows.map((row) => [
        Number((row as HTMLElement).dataset.index),
        (row.querySelector(".entry-row__text") as HTMLInputElement).value,
      ]),
    );
  expect(shown.map(([index]) => index)).toEqual(shown.map((_, i) => 120 + i));
  expect(shown.filter(([index, text]) => text !== `Name ${Number(index) + 1}`)).toEqual([]);
  expect(
    await page.evaluate(
      () => document.activeElement?.closest("[data-testid=entries-rows]") != null,
    ),
  ).toBe(false);
  await page.locator("[data-testid=entries-rows]").evaluate((el) => (el.scrollTop = 56 * 5000));
  await expect
    .poll(() => page.locator("[data-testid=entry-row]").first().getAttribute("data-index"))
    .toBe("4992");

  // The list view shows the long list a page at a time; an edit on a page stays on that page.
  await page.click("[data-testid=view-list]");
  const area = page.locator("[data-testid=entries-text]");
  const range = page.locator("[data-testid=entries-page]");
  expect(await range.textContent()).toBe("Lines 1–1,000 of 10,000");
  expect((await area.inputValue()).split("\n")).toHaveLength(1000);
  await page.click("[data-testid=entries-page-next]");
  expect(await range.textContent()).toBe("Lines 1,001–2,000 of 10,000");
  const page2 = (await area.inputValue()).split("\n");
  expect([page2[0], page2.at(-1)]).toEqual(["Name 1001", "Name 2000"]);
  await area.fill(["Renamed", ...page2.slice(1), "Added"].join("\n"));
  await area.blur();
  await expect
    .poll(() => page.locator("[data-testid=entries-count]").textContent())
    .toBe("10,001 enabled / 10,001 total.");
  await page.click("[data-testid=entries-page-previous]");
  expect((await area.inputValue()).split("\n").at(-1)).toBe("Name 1000");
  await page.click("[data-testid=entries-page-next]");
  const edited = (await area.inputValue()).split("\n");
  expect([edited[0], edited.at(-1)]).toEqual(["Renamed", "Name 2000"]);
  await page.click("[data-testid=entries-page-next]");
  expect((await area.inputValue()).split("\n").slice(0, 2)).toEqual(["Added", "Name 2001"]);
});

test("100,000 pasted lines: the area shows the page its pager names", async () => {
  const page = await openStudio();
  await typeEntries(page, ["Ann", "Bo"]);
  const lines = Array.from({ length: 100_000 }, (_, i) => `Name ${i + 1}`).join("\n");
  const area = page.locator("[data-testid=entries-text]");
  await area.evaluate((el, value) => {
    const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
    set.call(el, value);
    el.dispatchEvent(new Event("input", { bubbles: true }));
  }, lines);
  await expect
    .poll(() => page.locator("[data-testid=entries-count]").textContent())
    .toBe("100,000 enabled / 100,000 total.");
  expect(await page.locator("[data-testid=entries-page]").textContent()).toBe(
    "Lines 1–1,000 of 100,000",
  );
  const held = (await area.inputValue()).split("\n");
  expect([held.length, held[0], held.at(-1)]).toEqual([1000, "Name 1", "Name 1000"]);
});

test("a preset starts a new wheel with its palette and entries; a second one gets a unique title", async () => {
  const page = await openStudio();
  if ((await page.locator("[data-testid=settings-panel]").count()) === 0) {
    await page.click("[data-testid=settings-toggle]");
  }
  const countries = page.locator('[data-testid=presets] [data-preset="countries"]');
  await countries.click();
  await page.waitForSelector('.wheel-canvas[data-slices="12"]');
  expect(await page.locator(".wheel-studio__title").textContent()).toBe("Countries");
  await countries.click();
  await expect.poll(() => page.locator(".wheel-studio__title").textContent()).toBe("Countries 2");
  await page.locator('[data-testid=presets] [data-preset="raffle-draw"]').click();
  await page.waitForSelector('.wheel-canvas[data-slices="8"]');
  await page.click("[data-testid=view-list]");
  expect((await page.locator("[data-testid=entries-text]").inputValue()).split("\n")[0]).toBe(
    "Ticket A",
  );
});

test("a backup exported from one profile imports into a fresh one and its receipts check", async () => {
  const page = await openStudio();
  await typeEntries(page, ["Ann", "Bo", "Cy", "Di"]);
  await spinAndWait(page, 1);
  await page.click("[data-testid=export-open]");
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.click("[data-testid=export-all]"),
  ]);
  expect(download.suggestedFilename()).toMatch(/^All Wheel Spins \d{4}-\d\d-\d\d \d\d-\d\d\.json$/);
  const backup = await readFile((await download.path()) as string);

  const fresh = await openStudio();
  await fresh.setInputFiles("[data-testid=studio-import]", {
    name: "backup.json",
    mimeType: "application/json",
    buffer: backup,
  });
  await toast(fresh, "Wheels imported").waitFor();
  expect(await fresh.locator(".wheel-studio__title").textContent()).toBe("New wheel 2");
  const item = historyItems(fresh).first();
  await item.getByRole("button", { name: "Check" }).click();
  await expect
    .poll(() => item.locator(".receipt__status").textContent())
    .toBe("Outcome matches this receipt");
});

test("hostile files are refused with their message and change nothing", async () => {
  const page = await openStudio();
  await typeEntries(page, ["Ann", "Bo"]);
  const cases = [
    { name: "bomb.xlsx", buffer: zipWith(Buffer.alloc(110 * 1024 * 1024)) },
    { name: "liar.xlsx", buffer: zipWith(Buffer.alloc(110 * 1024 * 1024), 1000) },
    {
      name: "wide.csv",
      buffer: Buffer.from(Array.from({ length: 1_000_000 }, () => "x").join(",")),
    },
    { name: "broken.txt", buffer: Buffer.from([0x41, 0x0a, 0xc3, 0x28]) },
  ];
  for (const file of cases) {
    await page.setInputFiles("[data-testid=entries-import]", { ...file, mimeType: "" });
    await toast(page, "Could not import that file").waitFor({ timeout: 20_000 });
    // The page answers at once, and the wheel is as it was.
    expect(await page.evaluate(() => 1 + 1)).toBe(2);
    expect(await page.locator("[data-testid=entries-count]").textContent()).toBe(
      "2 enabled / 2 total.",
    );
    // The next refusal must be a toast of its own.
    await toast(page, "Could not import that file").waitFor({ state: "detached" });
  }
  // 50 MB goes through a file on disk: the browser reads it, the studio refuses it by its size.
  const huge = join(await mkdtemp(join(tmpdir(), "turnaki-")), "huge.csv");
  await writeFile(huge, Buffer.alloc(50 * 1024 * 1024, 0x61));
  await page.setInputFiles("[data-testid=entries-import]", huge);
  await toast(page, "Could not import that file").waitFor({ timeout: 20_000 });
  expect(await page.locator("[data-testid=entries-count]").textContent()).toBe(
    "2 enabled / 2 total.",
  );
  await page.setInputFiles("[data-testid=studio-import]", {
    name: "nope.json",
    mimeType: "application/json",
    buffer: Buffer.from("{ nope"),
  });
  await toast(page, "Could not read that JSON file").waitFor();
});

test("a line typed just before a reload is kept", async () => {
  const page = await openStudio();
  await typeEntries(page, ["Ann", "Bo"]);
  await page.locator("[data-testid=entries-text]").focus();
  await page.keyboard.press("End");
  await page.keyboard.press("Control+End");
  await page.keyboard.type("\nCy");
  await page.reload();
  await page.waitForSelector("[data-testid=entries-text]");
  expect(await page.locator("[data-testid=entries-text]").inputValue()).toBe("Ann\nBo\nCy");
});

test("the result card leaves the landing in view, and one check shows on every copy of the receipt", async () => {
  const { page } = await browser.open("/wheelspin");
  await page.setViewportSize({ width: 1280, height: 720 });
  await page.emulateMedia({ reducedMotion: "reduce" });
  await page.waitForSelector("[data-testid=entries-panel]");
  await typeEntries(page, ["Ann", "Bo", "Cy", "Di"]);
  await page.evaluate(() => window.scrollTo(0, 0));
  await spinAndWait(page, 1);
  await page.waitForSelector("[data-testid=result-stage]");
  expect(await page.evaluate(() => window.scrollY)).toBe(0);

  await historyItems(page).first().getByRole("button", { name: "Check" }).click();
  await expect
    .poll(() => page.locator("[data-testid=result-stage] .receipt__status").textContent())
    .toBe("Outcome matches this receipt");
  expect(await page.locator(".last-draw__status").textContent()).toBe(
    "Outcome matches this receipt",
  );
});

test("multi view: every wheel down to its last entry says so, Spin again rests, toasts keep clear", async () => {
  const page = await openStudio();
  await typeEntries(page, ["Ann", "Bo"]);
  const removeAfterSpin = () =>
    page.getByRole("switch", { name: /Remove winner after spin/ }).check();
  await removeAfterSpin();
  await page.getByRole("button", { name: "New wheel", exact: true }).click();
  await typeEntries(page, ["Cy", "Di"]);
  await removeAfterSpin();
  await page.getByRole("button", { name: "New wheel", exact: true }).click();
  await typeEntries(page, ["Solo"]);
  await page.getByRole("button", { name: "Multi view" }).click();
  await page.click("[data-testid=spin-all-button]");
  // The wheel with one entry is refused with a toast that leaves "Spin all" clear.
  const message = toast(page, "Add at least two entries to spin.");
  await message.waitFor();
  const a = (await message.boundingBox())!;
  const b = (await page.locator("[data-testid=spin-all-button]").boundingBox())!;
  const overlap =
    a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  const dialog = page.getByRole("dialog", { name: "Winners" });
  await dialog.waitFor({ timeout: 30_000 });
  expect(await dialog.locator("[data-testid=last-standing]").count()).toBe(2);
  expect(await dialog.getByText("Winners", { exact: true }).count()).toBe(1);
  expect(await dialog.locator("[data-testid=spin-again]").isDisabled()).toBe(true);
  expect(overlap).toBe(false);
});

test("a custom win sound plays in place of the pack's chord", async () => {
  const { context, page } = await browser.open("/wheelspin");
  await context.addInitScript(() => {
    const started: number[] = [];
    (window as unknown as { __started: number[] }).__started = started;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args: Parameters<typeof start>) {
      started.push(Math.round((this.buffer?.duration ?? 0) * 100) / 100);
      return start.apply(this, args);
    };
  });
  await page.reload();
  await page.emulateMedia({ reducedMotion: "reduce" });
  await page.waitForSelector("[data-testid=entries-panel]");
  await typeEntries(page, ["Ann", "Bo", "Cy"]);
  await page.setInputFiles("[data-testid=sound-upload-win]", {
    name: "fanfare.wav",
    mimeType: "audio/wav",
    buffer: toneWav(1.37),
  });
  await page
    .locator("[data-testid=sound-section]")
    .getByRole("button", { name: "Clear" })
    .waitFor();
  await spinAndWait(page, 1);
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { __started: number[] }).__started))
    .toContain(1.37);
});

test("a centre logo kept on the device is drawn; the Appearance dialog has a finished look", async () => {
  const page = await openStudio();
  await typeEntries(page, ["Ann", "Bo"]);
  const png = await page.evaluate(() => {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = 64;
    const ctx = canvas.getContext("2d")!;
    ctx.fillStyle = "#ff0000";
    ctx.fillRect(0, 0, 64, 64);
    return canvas.toDataURL("image/png").split(",")[1] as string;
  });
  await page.setInputFiles("[data-testid=logo-upload]", {
    name: "logo.png",
    mimeType: "image/png",
    buffer: Buffer.from(png, "base64"),
  });
  await page.waitForSelector('.wheel-canvas[data-logo="shown"]', { timeout: 15_000 });

  await page.getByRole("button", { name: "Appearance", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Appearance" });
  await dialog.waitFor();
  const contrast = (await dialog.getByText("High contrast", { exact: true }).boundingBox())!;
  const check = (await dialog.getByText("Colour-blind check", { exact: true }).boundingBox())!;
  expect(check.y).toBeGreaterThanOrEqual(contrast.y + contrast.height);
  const visibleFileInputs = await dialog
    .locator("input[type=file]")
    .evaluateAll((inputs) => inputs.filter((i) => (i as HTMLElement).offsetParent !== null).length);
  expect(visibleFileInputs).toBe(0);
  expect(
    await dialog.getByRole("button", { name: "Reset" }).evaluate((b) => b.className),
  ).toContain("studio-button");
});

test("an Excel workbook adds the first cell of each row to the open wheel", async () => {
  const { default: ExcelJS } = await import("exceljs");
  const book = new ExcelJS.Workbook();
  const sheet = book.addWorksheet("Names");
  for (const row of [["Cy", "x"], [null, "Di"], [new Date(Date.UTC(2026, 5, 11))]])
    sheet.addRow(row);
  const page = await openStudio();
  await typeEntries(page, ["Ann", "Bo"]);
  await page.setInputFiles("[data-testid=entries-import]", {
    name: "names.xlsx",
    mimeType: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    buffer: Buffer.from(await book.xlsx.writeBuffer()),
  });
  await toast(page, "3 entries imported").waitFor({ timeout: 20_000 });
  expect(await page.locator("[data-testid=entries-text]").inputValue()).toBe(
    "Ann\nBo\nCy\nDi\n2026-06-11",
  );
});

test.each([1280, 1440, 1920])(
  "at %i px wide the weighted details view stays clear of the settings panel",
  async (width) => {
    const { page } = await browser.open("/wheelspin");
    await page.setViewportSize({ width, height: 900 });
    await page.waitForSelector("[data-testid=entries-panel]");
    await typeEntries(page, ["Ann", "Bo", "Cy"]);
    await page.click("[data-testid=view-details]");
    await page.click("[data-testid=weights-toggle]");
    await page.waitForSelector(".entry-row__weight");
    if ((await page.getAttribute("[data-testid=settings-toggle]", "aria-pressed")) !== "true") {
      await page.click("[data-testid=settings-toggle]");
    }
    await page.waitForSelector(".settings-panel");
    // Every control of the entries panel ends before the settings panel begins.
    const { settingsLeft, worst } = await page.evaluate(() => {
      const settings = document.querySelector(".settings-panel")!.getBoundingClientRect();
      let worst = { right: -Infinity, what: "" };
      const panel = document.querySelector("[data-testid=entries-panel]")!;
      for (const el of panel.querySelectorAll("button, input, textarea, select, output, label")) {
        const box = el.getBoundingClientRect();
        if (box.width === 0 || box.right <= worst.right) continue;
        worst = { right: box.right, what: el.outerHTML.slice(0, 80) };
      }
      return { settingsLeft: settings.left, worst };
    });
    expect(worst.right, worst.what).toBeLessThanOrEqual(settingsLeft);
  },
);
