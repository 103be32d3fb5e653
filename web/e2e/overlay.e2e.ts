import { afterAll, beforeAll, expect, test } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { baseUrl, launchBrowser, type TestBrowser } from "./support/browser";

let browser: TestBrowser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
});

const NAMES = ["Ann", "Bo", "Cyrus", "Di", "Ed"];

async function openIn(context: BrowserContext, path: string): Promise<Page> {
  const page = await context.newPage();
  await page.goto(new URL(path, baseUrl()).href);
  return page;
}

/** The active wheel's history as this browser context has stored it. */
const storedHistory = (page: Page) =>
  page.evaluate(() => {
    const text = localStorage.getItem("turnaki:v12");
    if (!text) return [];
    const state = (
      JSON.parse(text) as {
        state: {
          activeWheelId: string;
          wheels: { id: string; history: { winnerText: string }[] }[];
        };
      }
    ).state;
    return state.wheels.find((w) => w.id === state.activeWheelId)?.history ?? [];
  });

const storedOverlay = (page: Page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem("turnaki:stream-overlay:v1") ?? "null"));

const rootChrome = (page: Page) =>
  page.evaluate(() => {
    const root = document.documentElement;
    return `${root.classList.contains("overlay-transparent")}|${root.dataset.overlayChrome}`;
  });

test("a control panel drives the overlay in its own browser, and only there", async () => {
  const { context, page: studio } = await browser.open("/wheelspin");
  await studio.waitForSelector("[data-testid=entries-text]");
  await studio.fill("[data-testid=entries-text]", NAMES.join("\n"));
  await studio.locator("[data-testid=entries-text]").blur();
  await expect
    .poll(() => studio.evaluate(() => localStorage.getItem("turnaki:v12")?.includes("Cyrus")))
    .toBe(true);

  const overlay = await openIn(context, "/overlay");
  await overlay.waitForSelector('.stream-overlay .wheel-canvas[data-slices="5"]');
  expect(await overlay.locator("h1").textContent()).toBe("Streaming overlay");
  expect(await rootChrome(overlay)).toBe("false|studio");
  const panel = await openIn(context, "/overlay/control");
  await panel.getByRole("heading", { name: "Streaming overlay" }).waitFor();
  expect(await panel.getByTestId("overlay-address").textContent()).toBe(`${baseUrl()}/overlay`);

  // An overlay in another browser profile shares nothing with this one.
  const { page: stranger } = await browser.open("/overlay");
  await stranger.waitForSelector(".stream-overlay .wheel-canvas");

  // Spin, and Spin again while the wheel turns: one spin, one history entry.
  const wheel = overlay.locator(".stream-overlay .wheel-canvas");
  const winner = overlay.getByTestId("overlay-winner");
  await panel.getByRole("button", { name: "Spin", exact: true }).click();
  await expect.poll(() => wheel.getAttribute("data-spinning")).toBe("true");
  await panel.getByRole("button", { name: "Spin", exact: true }).click();
  // An entry added in the studio meanwhile reaches the overlay once its spin is over.
  await studio.fill("[data-testid=entries-text]", [...NAMES, "Fay"].join("\n"));
  await studio.locator("[data-testid=entries-text]").blur();
  await expect
    .poll(() => studio.evaluate(() => localStorage.getItem("turnaki:v12")?.includes("Fay")))
    .toBe(true);
  expect(await wheel.getAttribute("data-slices")).toBe("5");
  await expect.poll(() => winner.textContent(), { timeout: 45_000 }).not.toBe("");
  const shown = await winner.textContent();
  expect(NAMES).toContain(shown);
  await overlay.waitForSelector('.stream-overlay .wheel-canvas[data-slices="6"]');
  // The result is kept on top of the studio's edit, not written over it.
  await expect
    .poll(async () => (await storedHistory(overlay)).map((h) => h.winnerText))
    .toEqual([shown]);
  expect(await overlay.evaluate(() => localStorage.getItem("turnaki:v12")?.includes("Fay"))).toBe(
    true,
  );
  // The studio took the overlay's save, so its next edit keeps the recorded result.
  await studio.fill("[data-testid=entries-text]", [...NAMES, "Fay", "Gus"].join("\n"));
  await studio.locator("[data-testid=entries-text]").blur();
  await expect
    .poll(() => studio.evaluate(() => localStorage.getItem("turnaki:v12")?.includes("Gus")))
    .toBe(true);
  expect((await storedHistory(studio)).map((h) => h.winnerText)).toEqual([shown]);

  // Commands arrive in order, so once Hide has shown, the second Spin has long been dropped.
  await panel.getByRole("button", { name: "Hide", exact: true }).click();
  await expect
    .poll(() => overlay.getByTestId("stream-overlay").getAttribute("data-hidden"))
    .toBe("true");
  expect(await wheel.isVisible()).toBe(false);
  expect(await winner.textContent()).toBe("");
  expect(await overlay.getByTestId("stream-overlay").getAttribute("data-spinning")).toBe("false");
  expect(await storedHistory(overlay)).toHaveLength(1);
  expect(await storedOverlay(overlay)).toMatchObject({ hidden: true, winnerText: shown });

  await panel.getByRole("button", { name: "Show", exact: true }).click();
  await expect.poll(() => winner.textContent()).toBe(shown);
  expect(await wheel.isVisible()).toBe(true);

  // A reopened overlay starts from the stored state.
  await overlay.reload();
  await overlay.waitForSelector('.stream-overlay .wheel-canvas[data-slices="7"]');
  await expect.poll(() => winner.textContent()).toBe(shown);

  await panel.getByRole("button", { name: "Reset", exact: true }).click();
  await expect.poll(() => winner.textContent()).toBe("");
  expect(await storedOverlay(overlay)).toMatchObject({ hidden: false, winnerText: null });

  // The studio's own switch reaches the open overlay at once.
  if ((await studio.locator("[data-testid=settings-panel]").count()) === 0) {
    await studio.click("[data-testid=settings-toggle]");
  }
  const section = studio.locator('[data-section="broadcast"]');
  await section.getByRole("heading", { name: "Streaming overlay" }).waitFor();
  const transparent = section.getByRole("switch", { name: "Transparent overlay" });
  await transparent.check();
  await expect.poll(() => rootChrome(overlay)).toBe("true|transparent");
  expect(await overlay.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe(
    "rgba(0, 0, 0, 0)",
  );
  await transparent.uncheck();
  await expect.poll(() => rootChrome(overlay)).toBe("false|studio");
  // The panel's check box follows, and still shows the newest choice when reopened at once.
  const panelBox = panel.getByRole("checkbox", { name: "Transparent background" });
  await transparent.check();
  await expect.poll(() => panelBox.isChecked()).toBe(true);
  await transparent.uncheck();
  await expect.poll(() => panelBox.isChecked()).toBe(false);
  await panel.reload();
  await panelBox.waitFor();
  expect(await panelBox.isChecked()).toBe(false);

  // The other profile's overlay never moved.
  expect(await stranger.locator(".wheel-canvas").getAttribute("data-spinning")).toBe("false");
  expect(await stranger.getByTestId("overlay-winner").textContent()).toBe("");
  expect(await rootChrome(stranger)).toBe("false|studio");
  expect(await storedHistory(stranger)).toHaveLength(0);
}, 120_000);

test("with one eligible entry the overlay's wheel does not spin and says why, unless transparent", async () => {
  const { context, page: studio } = await browser.open("/wheelspin");
  await studio.waitForSelector("[data-testid=entries-text]");
  await studio.fill("[data-testid=entries-text]", "Solo");
  await studio.locator("[data-testid=entries-text]").blur();
  await expect
    .poll(() => studio.evaluate(() => localStorage.getItem("turnaki:v12")?.includes("Solo")))
    .toBe(true);

  const overlay = await openIn(context, "/overlay");
  await overlay.waitForSelector('.stream-overlay .wheel-canvas[data-slices="1"]');
  const hint = overlay.getByTestId("overlay-needs-entries");
  expect(await hint.textContent()).toBe("Add at least two entries to spin.");
  expect(await overlay.getByTestId("wheel-hub").isDisabled()).toBe(true);

  const panel = await openIn(context, "/overlay?panel=1");
  await panel.getByRole("checkbox", { name: "Transparent background" }).check();
  await expect.poll(() => rootChrome(overlay)).toBe("true|transparent");
  expect(await hint.count()).toBe(0);
  await panel.getByRole("button", { name: "Spin", exact: true }).click();
  await panel.getByRole("button", { name: "Hide", exact: true }).click();
  await expect
    .poll(() => overlay.getByTestId("stream-overlay").getAttribute("data-hidden"))
    .toBe("true");
  expect(await overlay.getByTestId("stream-overlay").getAttribute("data-spinning")).toBe("false");
  expect(await storedHistory(overlay)).toHaveLength(0);

  // Leaving the overlay in the page takes its marks off; the panel's back link goes to the wheel.
  await overlay.evaluate(() => {
    history.pushState(null, "", "/wheelspin");
    dispatchEvent(new PopStateEvent("popstate"));
  });
  await overlay.waitForSelector("[data-testid=entries-text]");
  expect(await rootChrome(overlay)).toBe("false|undefined");
  await panel.getByRole("link", { name: "Back to wheel" }).click();
  await panel.waitForSelector("[data-testid=entries-text]");
});
