import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { baseUrl, launchBrowser, type TestBrowser } from "./support/browser";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser.close();
});

const LIBRARY_KEY = "turnaki:v12";
const NAMES = ["Ann", "Bo", "Cyrus", "Di"];

async function studio(page: Page): Promise<void> {
  await page.waitForSelector("[data-testid=entries-text]");
}

async function typeEntries(page: Page, names: readonly string[]): Promise<void> {
  await page.fill("[data-testid=entries-text]", names.join("\n"));
  await page.locator("[data-testid=entries-text]").blur();
  await page.waitForSelector(`.wheel-canvas[data-slices="${names.length}"]`);
}

const stored = (page: Page) =>
  page.evaluate((key) => window.localStorage.getItem(key), LIBRARY_KEY);

/** Waits until the deferred writer has stored a library whose text satisfies `ready`. */
async function savedWhen(page: Page, ready: (text: string) => boolean): Promise<string> {
  await expect.poll(async () => ready((await stored(page)) ?? ""), { timeout: 10_000 }).toBe(true);
  return (await stored(page))!;
}

test("a reload keeps the wheels, history and receipts, and Check still matches", async () => {
  const { page } = await browser.open("/wheelspin");
  await page.emulateMedia({ reducedMotion: "reduce" });
  await studio(page);
  await typeEntries(page, NAMES);
  await page.click("[data-testid=wheel-hub]");
  const item = page.locator("[data-testid=history-item]").first();
  await item.waitFor();
  const winner = (await item.locator(".history__winner").textContent())?.trim();
  await savedWhen(page, (text) => text.includes('"history":[{'));

  await page.reload();
  await studio(page);
  expect(await page.inputValue("[data-testid=entries-text]")).toBe(NAMES.join("\n"));
  const kept = page.locator("[data-testid=history-item]");
  expect(await kept.count()).toBe(1);
  expect((await kept.first().locator(".history__winner").textContent())?.trim()).toBe(winner);
  await kept.first().getByRole("button", { name: "Check" }).click();
  await expect
    .poll(() => kept.first().locator(".receipt__status").textContent())
    .toBe("Outcome matches this receipt");
});

test("a full storage with IndexedDB refused keeps the last saved copy and says so once", async () => {
  const context = await browser.browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
  // Nowhere to move a large text: the last resort of a full device.
  await context.addInitScript(() => {
    Object.defineProperty(window, "indexedDB", { get: () => undefined });
  });
  const page = await context.newPage();
  await page.goto(new URL("/wheelspin", baseUrl()).href);
  await studio(page);
  await typeEntries(page, NAMES);
  const lastSaved = await savedWhen(page, (text) => text.includes('"Cyrus"'));

  // Fill local storage until not even one more character fits.
  const filled = await page.evaluate(() => {
    let chunk = "x".repeat(1 << 20);
    let i = 0;
    while (chunk.length > 0) {
      try {
        window.localStorage.setItem(`filler-${i++}`, chunk);
      } catch {
        chunk = chunk.slice(0, Math.floor(chunk.length / 2));
      }
    }
    return i;
  });
  expect(filled).toBeGreaterThan(4);

  await typeEntries(page, [...NAMES, "Eve", "Finlay", "Grace"]);
  const toasts = page.locator("[data-testid=toast]", { hasText: "filled the space" });
  await toasts.first().waitFor({ timeout: 10_000 });
  // Count the writer's attempts on the library key, to know when the next save has been tried.
  await page.evaluate((key) => {
    const original = Storage.prototype.setItem;
    const w = window as unknown as { libraryWrites: number };
    w.libraryWrites = 0;
    Storage.prototype.setItem = function (k: string, v: string) {
      if (k === key) w.libraryWrites++;
      return original.call(this, k, v);
    };
  }, LIBRARY_KEY);
  await typeEntries(page, [...NAMES, "Eve"]);
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { libraryWrites: number }).libraryWrites))
    .toBeGreaterThan(0);
  // The second failed save falls inside the 12 s quiet time.
  expect(await toasts.count()).toBe(1);
  expect(await stored(page)).toBe(lastSaved);
  // The edit stays on screen for this session.
  expect(await page.inputValue("[data-testid=entries-text]")).toBe([...NAMES, "Eve"].join("\n"));

  await page.reload();
  await studio(page);
  expect(await page.inputValue("[data-testid=entries-text]")).toBe(NAMES.join("\n"));
  await context.close();
});

const overflowList = (page: Page) =>
  page.evaluate(() => JSON.parse(window.localStorage.getItem("turnaki:overflow:v1") ?? "[]"));

test("a wheel too large for local storage is kept in IndexedDB and comes back after a reload", async () => {
  const { page } = await browser.open("/wheelspin");
  await studio(page);
  await typeEntries(page, NAMES);
  await savedWhen(page, (text) => text.includes('"Cyrus"'));

  // 100,000 more entries make a library of about 19 MB: more than any browser's local storage.
  const lines = Array.from({ length: 100_000 }, (_, i) => `Name ${i + 1}`).join("\n");
  await page.setInputFiles("[data-testid=entries-import]", {
    name: "names.csv",
    mimeType: "text/csv",
    buffer: Buffer.from(lines),
  });
  await page.locator("[data-testid=toast]", { hasText: "entries imported" }).waitFor();
  await expect.poll(() => overflowList(page), { timeout: 30_000 }).toEqual([LIBRARY_KEY]);
  // Its local copy makes way; small keys are still written there.
  expect(await stored(page)).toBeNull();
  await page.click("[data-testid=view-details]");
  expect(await page.evaluate(() => window.localStorage.getItem("turnaki:entries-view:v1"))).toBe(
    "details",
  );

  await page.reload();
  await page.waitForSelector("[data-testid=entries-panel]");
  await expect
    .poll(() => page.textContent("[data-testid=entries-count]"))
    .toContain("100,004 total");
  expect(await page.getByText("filled the space").count()).toBe(0);
}, 180_000);

test("a sheet whose result table has 100,000 rows keeps it across a reload", async () => {
  const { page } = await browser.open("/spinsheet");
  await page.waitForSelector("[data-testid=sheet-column]");
  // About 7 million characters as a result table and its columns: more than local storage holds.
  const rows = Array.from(
    { length: 100_000 },
    (_, i) => `Guest ${i + 1} of the evening;Table ${i % 40}`,
  );
  await page.setInputFiles("[data-testid=sheet-import-input]", {
    name: "guests.csv",
    mimeType: "text/csv",
    buffer: Buffer.from(["Name;Table", ...rows].join("\n")),
  });
  const more = page.locator("[data-testid=sheet-result] .sheet-muted");
  await expect.poll(() => more.textContent(), { timeout: 60_000 }).toMatch(/99,?000/);
  await expect
    .poll(() => overflowList(page), { timeout: 30_000 })
    .toEqual(["turnaki:spin-sheet:v6"]);

  await page.reload();
  await expect.poll(() => more.textContent(), { timeout: 30_000 }).toMatch(/99,?000/);
  const first = page.locator("[data-testid=sheet-result-table] tbody tr").first();
  expect(await first.locator("td").allTextContents()).toEqual([
    "Guest 1 of the evening",
    "Table 0",
  ]);
  expect(await page.getByText("filled the space").count()).toBe(0);
}, 180_000);

test("the studio start removes legacy keys and moves an inline background into the media store", async () => {
  const { page } = await browser.open("/");
  // A 1 × 1 PNG, as an older release kept it inside the wheel.
  const png =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
  await page.evaluate(
    ({ key, png }) => {
      const now = new Date().toISOString();
      window.localStorage.setItem("turnaki:v11", "{}");
      window.localStorage.setItem("turnaki:spin-board:v2", "{}");
      window.localStorage.setItem(
        key,
        JSON.stringify({
          state: {
            wheels: [
              {
                id: "w1",
                title: "Old look",
                entries: [
                  { id: "e1", text: "Ann" },
                  { id: "e2", text: "Bo" },
                ],
                settings: { pageBackground: { type: "image", imageUrl: png } },
                history: [],
                createdAt: now,
                updatedAt: now,
              },
            ],
            activeWheelId: "w1",
          },
          version: 12,
        }),
      );
    },
    { key: LIBRARY_KEY, png },
  );
  await page.goto(new URL("/wheelspin", page.url()).href);
  await studio(page);
  const text = await savedWhen(page, (t) => t.includes("turnaki-asset://background/"));
  expect(text).not.toContain("data:image/png");
  expect(JSON.parse(text).state.wheels[0].title).toBe("Old look");
  const legacy = await page.evaluate(() => [
    window.localStorage.getItem("turnaki:v11"),
    window.localStorage.getItem("turnaki:spin-board:v2"),
  ]);
  expect(legacy).toEqual([null, null]);
  await expect
    .poll(() => page.evaluate(() => document.body.style.backgroundImage))
    .toContain("blob:");
});

test("stored appearance is applied to the studio: contrast, colour-blind filter, background", async () => {
  const { page } = await browser.open("/");
  await page.evaluate(() =>
    window.localStorage.setItem(
      "turnaki:appearance:v1",
      JSON.stringify({
        state: {
          highContrast: true,
          colorBlindMode: "deuteranopia",
          pageBackground: { type: "gradient", from: "#123", to: "#445566" },
        },
        version: 3,
      }),
    ),
  );
  await page.goto(new URL("/wheelspin", page.url()).href);
  await studio(page);
  const applied = await page.evaluate(() => ({
    filter: document.documentElement.style.filter,
    matrix: document.querySelector("#turnaki-cb-deutan feColorMatrix")?.getAttribute("values"),
    contrast: document.documentElement.dataset.highContrast,
    text: getComputedStyle(document.documentElement).getPropertyValue("--tu-text").trim(),
    background: document.body.style.backgroundImage,
  }));
  expect(applied).toEqual({
    filter: 'url("#turnaki-cb-deutan")',
    matrix: "0.625 0.375 0 0 0 0.7 0.3 0 0 0 0 0.3 0.7 0 0 0 0 0 1 0",
    contrast: "true",
    text: "#f8fafc",
    background: "linear-gradient(160deg, rgb(17, 34, 51), rgb(68, 85, 102))",
  });
});

test("with storage blocked the studio still works for the session and says so once", async () => {
  const context = await browser.browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
  try {
    await context.addInitScript(() => {
      Object.defineProperty(window, "localStorage", {
        get() {
          throw new DOMException("The operation is insecure.", "SecurityError");
        },
      });
    });
    const page = await context.newPage();
    await page.goto(new URL("/wheelspin", baseUrl()).href);
    await page.emulateMedia({ reducedMotion: "reduce" });
    await studio(page);
    const blocked = page.locator("[data-testid=toast]", { hasText: "will not let Turnaki save" });
    await blocked.waitFor();
    await typeEntries(page, NAMES);
    await page.click("[data-testid=wheel-hub]");
    await page.locator("[data-testid=history-item]").first().waitFor();
    expect(await blocked.count()).toBe(1);
  } finally {
    await context.close();
  }
});
