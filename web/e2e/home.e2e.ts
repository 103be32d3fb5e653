import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { baseUrl, launchBrowser, type TestBrowser } from "./support/browser";

let browser: TestBrowser;
const contexts: BrowserContext[] = [];

beforeAll(async () => {
  browser = await launchBrowser();
});
afterEach(async () => {
  for (const context of contexts.splice(0)) await context.close();
});
afterAll(async () => {
  await browser.close();
});

async function openPage(path: string, init?: string): Promise<Page> {
  const context = await browser.browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
  contexts.push(context);
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  await page.goto(new URL(path, baseUrl()).href);
  await page.waitForSelector("html[data-app-ready]");
  return page;
}

const pathOf = (page: Page) => new URL(page.url()).pathname;
// Headings are compared as read: an icon beside the text may leave a space.
const heading = (page: Page) => ({
  textContent: async () => (await page.locator("main h1").first().textContent())?.trim(),
});
const historyCount = (page: Page) => page.getByTestId("history-item").count();

/** Each tool page and the heading it opens with. */
const TOOLS: ReadonlyArray<readonly [label: RegExp, path: string, title: string]> = [
  [/^Wheel Spin$/, "/en-gb/wheelspin", "New wheel"],
  [/^Slots$/, "/en-gb/slots", "Slots"],
  [/^Spin Sheet$/, "/en-gb/spinsheet", "Spin Sheet"],
  [/^Teams$/, "/en-gb/teams", "Teams"],
];

describe("rail and home page", () => {
  test("the rail and the home page's tiles reach every tool, and nothing leads to a placeholder", async () => {
    const page = await openPage("/");
    const rail = page.getByRole("navigation", { name: "Turnaki" });
    for (const [label, path, title] of TOOLS) {
      await rail.getByRole("link", { name: label }).click();
      await expect.poll(() => pathOf(page), { message: path }).toBe(path);
      await expect.poll(() => heading(page).textContent(), { message: path }).toBe(title);
      await page.getByRole("link", { name: "Turnaki — Home" }).click();
      await expect.poll(() => heading(page).textContent()).toBe("Let the wheel decide.");

      const tile = page.locator(".tile", { has: page.locator(".tile-title", { hasText: label }) });
      await tile.click();
      await expect.poll(() => pathOf(page), { message: `tile ${path}` }).toBe(path);
      expect(await page.getByTestId("planned-page").count()).toBe(0);
      await page.goBack();
      await expect.poll(() => heading(page).textContent()).toBe("Let the wheel decide.");
    }
    // Every in-page link of the home page leads to a page that exists.
    const hrefs = await page
      .locator("main a[href]")
      .evaluateAll((links) =>
        links.map((link) => (link as HTMLAnchorElement).getAttribute("href") ?? ""),
      );
    const information = [
      "/fairness",
      "/about",
      "/faq",
      "/downloads",
      "/explore",
      "/privacy",
      "/terms",
      "/contact",
    ];
    for (const href of new Set(hrefs)) {
      const response = await page.request.get(new URL(href, baseUrl()).href);
      expect(response.status(), href).toBe(200);
      // An information page or guide is its own page, not the application answering an unknown path.
      const isInformation =
        href.includes("/guides/") || information.some((path) => href.endsWith(path));
      expect((await response.text()).includes("data-i18n-auto"), href).toBe(isInformation);
    }
    expect(hrefs.some((href) => href.includes("/guides/"))).toBe(true);
    // Templates are not in this build yet, so nothing may lead there.
    expect(hrefs.some((href) => /templates|library/.test(href))).toBe(false);
  });

  test("the footer opens the information pages, translated, also under a language segment", async () => {
    const page = await openPage("/");
    await page.locator("footer").getByRole("link", { name: "How the draw works" }).click();
    await page.waitForURL(/\/en-gb\/fairness$/);
    expect(await page.locator("h1").textContent()).toBe("How the draw works");
    expect(await page.locator("pre").textContent()).toContain("turnaki-verify record.json");

    await page.goto(new URL("/fr/about", baseUrl()).href);
    await expect.poll(() => page.getAttribute("html", "lang")).toBe("fr-FR");
    await expect
      .poll(() => page.locator("nav a").first().textContent())
      .toBe("Comment fonctionne le tirage");
    expect(await page.locator("h1").textContent()).toBe("Une façon équitable de choisir");
  });

  test("Spin on the home page with nothing saved fills the sample list, spins once, then the work is there to jump back to", async () => {
    const page = await openPage("/");
    await page.emulateMedia({ reducedMotion: "reduce" });
    expect(await page.getByTestId("home-recent").count()).toBe(0);
    const stage = page.getByTestId("home-stage");
    expect(await stage.locator("h2").textContent()).toBe("Class picker");
    await stage.getByRole("button", { name: "Spin" }).click();
    await expect.poll(() => pathOf(page)).toBe("/en-gb/wheelspin");
    await expect.poll(() => historyCount(page), { timeout: 30_000 }).toBe(1);
    expect(await page.getByTestId("entries-text").inputValue()).toBe("Alex\nSam\nJordan\nTaylor");
    await page.waitForSelector(".wheel-canvas[data-spinning=false]");

    await page.getByRole("link", { name: "Turnaki — Home" }).click();
    const recent = page.getByTestId("home-recent");
    await expect
      .poll(() => recent.locator(".recent-card").first().textContent())
      .toContain("4 entries");
    expect(await stage.locator(".home-stage-note").textContent()).toBe("your last wheel");
    // Spinning the saved wheel from home spins it again, without refilling it.
    await stage.getByRole("button", { name: "Spin" }).click();
    await expect.poll(() => historyCount(page), { timeout: 30_000 }).toBe(2);
    expect(await page.getByTestId("entries-text").inputValue()).toBe("Alex\nSam\nJordan\nTaylor");
  }, 90_000);

  test("an edit made just before going home is already in Jump back in", async () => {
    const page = await openPage("/wheelspin");
    const text = page.getByTestId("entries-text");
    await text.fill("Ann\nBo\nCy");
    await page.getByRole("link", { name: "Turnaki — Home" }).click();
    await expect
      .poll(() => page.getByTestId("home-recent").locator(".recent-card").first().textContent())
      .toContain("3 entries");
  });

  test("the New wheel card adds exactly one wheel, and a reload neither repeats nor loses it", async () => {
    const storedTitles = (page: Page) =>
      page.evaluate(() => {
        const text = localStorage.getItem("turnaki:v12");
        const state = text
          ? (JSON.parse(text) as { state: { wheels: { title: string }[] } })
          : null;
        return (state?.state.wheels ?? []).map((w) => w.title);
      });
    const page = await openPage("/wheelspin");
    await page.getByTestId("entries-text").fill("Ann\nBo");
    await expect.poll(() => storedTitles(page)).toEqual(["New wheel"]);
    await page.getByRole("link", { name: "Turnaki — Home" }).click();
    await page.getByTestId("home-recent").locator(".recent-new").click();
    await expect.poll(() => pathOf(page)).toBe("/en-gb/wheelspin");
    await expect.poll(() => storedTitles(page)).toEqual(["New wheel", "New wheel 2"]);
    expect(await page.evaluate(() => sessionStorage.getItem("turnaki:home-handoff:v1"))).toBeNull();
    expect(await page.getByText("Turnaki needs a quick refresh.").count()).toBe(0);

    await page.reload();
    await page.waitForSelector("[data-testid=entries-text]");
    await expect.poll(() => heading(page).textContent()).toBe("New wheel 2");
    expect(await storedTitles(page)).toEqual(["New wheel", "New wheel 2"]);
  });

  test("a saved Spin Sheet is there to jump back to, and its card opens that sheet", async () => {
    const sheet = (id: string, title: string, values: string, updatedAt: string) => ({
      id,
      title,
      updatedAt,
      createdAt: updatedAt,
      columns: [{ id: `${id}-c`, heading: "Name", entriesText: values }],
    });
    const library = {
      sheets: [
        sheet("first", "Rota", "Ann\nBo", "2026-01-01T00:00:00.000Z"),
        sheet("prizes", "Prizes", "Mug\n\nPen\nHat", "2026-03-01T00:00:00.000Z"),
      ],
      activeSheetId: "first",
    };
    const page = await openPage(
      "/",
      `localStorage.setItem("turnaki:spin-sheet:v6", ${JSON.stringify(JSON.stringify(library))})`,
    );
    const card = page.getByTestId("recent-sheet").filter({ hasText: "Prizes" });
    expect(await card.textContent()).toContain("3 rows");
    await card.click();
    await expect.poll(() => pathOf(page)).toBe("/en-gb/spinsheet");
    await expect.poll(() => page.getByTestId("sheet-title").inputValue()).toBe("Prizes");
  });
});

describe("preferences", () => {
  // The first frame's marks and colours, recorded before the page's own scripts run.
  const FIRST_FRAME = `requestAnimationFrame(() => {
    const root = document.documentElement;
    sessionStorage.setItem("test:first-frame", JSON.stringify({
      theme: root.dataset.theme,
      background: getComputedStyle(root).backgroundColor,
    }));
  });`;
  const firstFrame = async (page: Page) =>
    JSON.parse((await page.evaluate(() => sessionStorage.getItem("test:first-frame"))) ?? "{}") as {
      theme?: string;
      background?: string;
    };

  test("theme and presentation mode survive a reload, painted right from the first frame", async () => {
    const page = await openPage("/wheelspin", FIRST_FRAME);
    expect(await firstFrame(page)).toEqual({ theme: "light", background: "rgb(10, 12, 41)" });

    await page.getByTestId("rail-settings").click();
    const sheet = page.getByRole("dialog", { name: "Settings" });
    await sheet.getByRole("radio", { name: "Noir" }).check();
    await sheet.getByRole("switch", { name: /Presentation Mode/ }).check();
    await expect.poll(() => sheet.textContent()).toMatch(/On · (30:00|29:5\d) left/);
    await sheet.getByRole("button", { name: "Close" }).click();

    await page.reload();
    await page.waitForSelector("html[data-app-ready]");
    expect(await firstFrame(page)).toEqual({ theme: "dark", background: "rgb(6, 6, 8)" });
    expect(await page.getAttribute("html", "data-presentation")).toBe("");
    expect(await page.locator("nav.rail").isVisible()).toBe(false);

    const chip = page.getByTestId("presentation-mode-exit");
    expect(await chip.getAttribute("aria-label")).toBe("End Presentation Mode");
    await chip.click();
    await expect.poll(() => page.locator("nav.rail").isVisible()).toBe(true);
    expect(
      await page.evaluate(() => localStorage.getItem("turnaki:presentation:until")),
    ).toBeNull();
    expect(await page.evaluate(() => localStorage.getItem("turnaki:theme"))).toBe("dark");
  });

  test.each([
    [
      "the studio's top bar",
      async (page: Page) => {
        await page.getByTestId("presentation-toggle").click();
        await expect
          .poll(() => page.getByTestId("presentation-toggle").textContent())
          .toBe("End Presentation Mode");
      },
    ],
    [
      "the wheel's customise panel",
      async (page: Page) => {
        await page
          .locator(".wheel-studio__tools")
          .getByRole("button", { name: "Appearance", exact: true })
          .click();
        const panel = page.getByRole("dialog", { name: "Appearance" });
        await panel.getByRole("switch", { name: "Presentation Mode" }).check();
        await expect.poll(() => panel.textContent()).toMatch(/On · (30:00|29:5\d) left/);
        await panel.getByRole("button", { name: "Close" }).first().click();
      },
    ],
  ])("presentation mode starts from %s and hides the rail", async (_where, start) => {
    const page = await openPage("/wheelspin");
    await page.waitForSelector("[data-testid=spin-button]");
    await start(page);
    expect(await page.getAttribute("html", "data-presentation")).toBe("");
    await expect.poll(() => page.locator("nav.rail").isVisible()).toBe(false);
    await page.getByTestId("presentation-mode-exit").click();
    await expect.poll(() => page.locator("nav.rail").isVisible()).toBe(true);
  });

  test("damaged stored preferences start with the defaults", async () => {
    const damaged = `localStorage.setItem("turnaki:theme", "{broken");
      localStorage.setItem("turnaki:presentation:until", "later");
      localStorage.setItem("turnaki:v12", "{not json");
      localStorage.setItem("turnaki:teams:v1", "[1,2");`;
    const page = await openPage("/", damaged);
    await expect.poll(() => heading(page).textContent()).toBe("Let the wheel decide.");
    expect(await page.getAttribute("html", "data-theme")).toBe("light");
    expect(await page.getAttribute("html", "data-presentation")).toBeNull();
    expect(await page.getByTestId("home-recent").count()).toBe(0);
  });

  test("the welcome note stays dismissed, and never shows inside the desktop program", async () => {
    const page = await openPage("/");
    const note = page.getByTestId("welcome-note");
    await note.getByRole("button", { name: "Got it" }).click();
    expect(await note.count()).toBe(0);
    await expect
      .poll(() => page.evaluate(() => localStorage.getItem("turnaki:welcome-note:v1")))
      .toBe("true");
    await page.reload();
    await page.waitForSelector("[data-testid=home-stage]");
    expect(await page.getByTestId("welcome-note").count()).toBe(0);

    const desktop = await openPage(
      "/",
      `window.__TURNAKI_HOST__ = { invoke: () => Promise.resolve(null) };`,
    );
    await desktop.waitForSelector("[data-testid=home-stage]");
    expect(await desktop.getByTestId("welcome-note").count()).toBe(0);
    expect(await desktop.getByRole("heading", { name: "Get the desktop app" }).count()).toBe(0);
  });
});

describe("release splash", () => {
  const SEEN = "turnaki:release-splash-seen-major:v1";
  // A device that last saw major 8's splash; stored on the first load only, so a reload keeps
  // whatever the page stored since.
  const seenEight = `if (!sessionStorage.getItem("seeded")) {
    localStorage.setItem(${JSON.stringify(SEEN)}, "8");
    sessionStorage.setItem("seeded", "1");
  }`;

  test("opens once after an update to a new major, stores it at once, and the home badge reopens it", async () => {
    const page = await openPage("/", seenEight);
    const splash = page.getByRole("dialog", { name: "Turnaki V9" });
    await splash.waitFor();
    expect(await page.evaluate((key) => localStorage.getItem(key), SEEN)).toBe("9");
    expect(await splash.getByRole("heading", { level: 3 }).allTextContents()).toEqual([
      "One rail for every tool",
      "The result on the stage",
      "Paste into Spin Sheet",
      "Teams by size, with captains",
      "Pick up where you left off",
      "The same fair draw",
    ]);
    // Six equal names: each share shows with one decimal.
    expect(await page.getByTestId("splash-odds").locator("li").allTextContents()).toContain(
      "Alex 16.7%",
    );
    await splash.getByRole("button", { name: "Start spinning" }).click();
    await expect.poll(() => splash.isVisible()).toBe(false);

    // Not again on the next start.
    await page.reload();
    await page.waitForSelector("[data-testid=home-stage]");
    await page.waitForLoadState("networkidle");
    expect(await splash.count()).toBe(0);

    await page.getByTestId("home-badge").click();
    await splash.waitFor();
    await page.keyboard.press("Escape");
    await expect.poll(() => splash.isVisible()).toBe(false);
  });

  test("with Reduce motion on, the splash's demonstration wheel is already at rest", async () => {
    const reduced = `${seenEight}
      localStorage.setItem("turnaki:appearance:v1", JSON.stringify({ state: { reduceMotion: true }, version: 3 }));`;
    const page = await openPage("/", reduced);
    await page.getByRole("dialog", { name: "Turnaki V9" }).waitFor();
    expect(
      await page.evaluate(() => document.documentElement.classList.contains("reduce-motion")),
    ).toBe(true);
    const turn = page.locator(".splash-demo-turn");
    expect(await turn.evaluate((el) => getComputedStyle(el).transitionDuration)).toBe("0s");
    // Six names: three turns and a rest on the third, 3 × 360 + 360 − 2.5 × 60 degrees.
    expect(await turn.evaluate((el) => el.style.transform)).toBe("rotate(1290deg)");
  });

  test("stays closed on an embedded page, and waits while the advertising-consent question is open", async () => {
    const embedded = await openPage("/embed/abc", seenEight);
    await embedded.waitForLoadState("networkidle");
    expect(await embedded.getByTestId("release-splash").count()).toBe(0);
    expect(await embedded.evaluate((key) => localStorage.getItem(key), SEEN)).toBe("8");

    // A page marked for advertising asks for consent first; the splash follows the answer.
    const ads = await openPage(
      "/",
      `${seenEight}
       document.addEventListener("readystatechange", () => {
         document.documentElement.dataset.ads = "on";
       }, { once: true });`,
    );
    const bar = ads.getByTestId("consent-bar");
    await bar.waitFor();
    expect(await ads.getByTestId("release-splash").count()).toBe(0);
    const height = await ads.evaluate(() =>
      document.documentElement.style.getPropertyValue("--tu-consent-height"),
    );
    expect(Number.parseFloat(height)).toBeGreaterThan(0);
    await bar.getByRole("button", { name: "Reject non-essential" }).click();
    await ads.getByTestId("release-splash").waitFor();
    expect(await bar.count()).toBe(0);
    expect(await ads.evaluate(() => localStorage.getItem("turnaki:consent"))).toBe("denied");
  });

  test("What's new shows this release's notes in the page's language and reopens its splash", async () => {
    const page = await openPage("/de");
    await page.getByRole("button", { name: "Neuigkeiten", exact: true }).click();
    const panel = page.getByRole("dialog", { name: "Neuigkeiten in Turnaki" });
    await expect
      .poll(() => panel.getByRole("heading", { level: 3 }).allTextContents())
      .toEqual(["Neuestes Update", "Ein Studio für jede Ziehung"]);
    await panel.getByRole("button", { name: "Startbildschirm — Turnaki V9" }).click();
    await page.getByRole("dialog", { name: "Turnaki V9" }).waitFor();
  });
});

describe("shortcuts", () => {
  test("the shortcuts panel searches the pages this build has and opens them in the app", async () => {
    const page = await openPage("/");
    await page.getByRole("button", { name: "Shortcuts", exact: true }).click();
    const panel = page.getByRole("dialog", { name: "Shortcuts" });
    const titles = () => panel.locator(".shortcut-title").allTextContents();
    await expect.poll(titles).toEqual(expect.arrayContaining(["Wheel Spin", "Teams", "Questions"]));
    expect(await titles()).not.toContain("Live wheel");
    await panel.getByRole("searchbox", { name: "Search shortcuts" }).fill("fair teams");
    await expect.poll(titles).toEqual(["Teams"]);
    await panel.getByRole("link", { name: /Teams/ }).click();
    await expect.poll(() => pathOf(page)).toBe("/en-gb/teams");
    expect(await panel.count()).toBe(0);
  });
});
