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

/** A fresh context whose pages run `init` before any of their own scripts. */
async function openPage(
  path: string,
  options: { locale?: string; init?: string; beforeGoto?: (page: Page) => Promise<unknown> } = {},
): Promise<Page> {
  const context = await browser.browser.newContext({
    locale: options.locale ?? "en-GB",
    serviceWorkers: "block",
  });
  contexts.push(context);
  if (options.init) await context.addInitScript(options.init);
  const page = await context.newPage();
  await options.beforeGoto?.(page);
  await page.goto(new URL(path, baseUrl()).href);
  await page.waitForSelector("html[data-app-ready]");
  return page;
}

const pathOf = (page: Page) => new URL(page.url()).pathname;
// Headings are compared as read: an icon beside the text may leave a space.
const heading = (page: Page) => ({
  textContent: async () => (await page.locator("main h1").first().textContent())?.trim(),
});
const STUDIO_CHUNK = /\/assets\/Studio-[^/]*\.js$/;

// Every page load of the tab counts itself, so a reload cannot go unnoticed.
const COUNT_LOADS = `sessionStorage.setItem("test:loads", String(Number(sessionStorage.getItem("test:loads") ?? 0) + 1));`;
const loads = async (page: Page) =>
  Number(await page.evaluate(() => sessionStorage.getItem("test:loads")));

describe("routes", () => {
  test("every path of the route table lands on its page", async () => {
    const page = await openPage("/");
    const cases: ReadonlyArray<readonly [string, string | RegExp]> = [
      ["/slots", "Slots"],
      ["/slot", "Slots"],
      ["/en-gb/spinsheet", "Spin Sheet"],
      ["/sheets", "Spin Sheet"],
      ["/teams/", "Teams"],
      ["/classroom", "Teams"],
      ["/library", "Library"],
      ["/cloud-library", "Library"],
      ["/templates", "Templates"],
      ["/shares", "Share links"],
      ["/verify", "Verify fairness"],
      ["/overlay", "Streaming overlay"],
      ["/overlay/control", "Streaming overlay"],
      ["/overlay?panel=1", "Streaming overlay"],
      ["/live/ab12", "Live room"],
      // Whether a backend answers on the build's address or not, no such link opens.
      ["/share/abc", /^(Share not found\.|Could not load this shared item\.)$/],
      ["/s/abc", /^(Share not found\.|Could not load this shared item\.)$/],
      ["/share/wheel?data=e30", "Could not load this shared item."],
      ["/embed/abc", "This Turnaki wheel isn't available."],
      ["/u/amy.b", "Profile"],
      // A broken percent escape is still the application, not a bare 404.
      ["/u/%E0%A4", "Profile"],
      ["/profile", "Profile"],
      ["/login", "Sign in"],
      ["/sign-up", "Create account"],
      ["/forgot-password", "Reset password"],
      ["/account/edit", "Profile"],
      ["/auth/callback", "Confirming…"],
      ["/stats", "Stats"],
      ["/", "Let the wheel decide."],
      ["/team-picker", "Let the wheel decide."],
      ["/no/such/page", "Let the wheel decide."],
    ];
    for (const [path, title] of cases) {
      await page.goto(new URL(path, baseUrl()).href);
      if (typeof title === "string") {
        await expect.poll(() => heading(page).textContent(), { message: path }).toBe(title);
      } else {
        await expect.poll(() => heading(page).textContent(), { message: path }).toMatch(title);
      }
    }
    for (const path of ["/wheelspin", "/fr/wheel", "/spin"]) {
      await page.goto(new URL(path, baseUrl()).href);
      await page.waitForSelector('[data-rail-key="wheel"][aria-current="page"]');
      await page.waitForSelector('[data-testid="tool-skeleton"]', { state: "detached" });
      expect(await page.locator('[data-testid="planned-page"]').count(), path).toBe(0);
    }
  });

  test("navigation stays in the page, back and forward included, and sets the metadata", async () => {
    const page = await openPage("/", { init: COUNT_LOADS });
    await page.waitForURL(/\/en-gb$/);
    const rail = (name: string) => page.getByRole("navigation").getByRole("link", { name });

    await rail("Slots").click();
    await expect.poll(() => pathOf(page)).toBe("/en-gb/slots");
    await expect.poll(() => heading(page).textContent()).toBe("Slots");
    expect(await page.title()).toBe("Turnaki Slots — Random Slot Machine Picker");
    expect(await page.locator('link[rel="canonical"]').getAttribute("href")).toMatch(
      /\/en-gb\/slots$/,
    );

    await rail("Teams").click();
    await expect.poll(() => heading(page).textContent()).toBe("Teams");
    await page.goBack();
    await expect.poll(() => heading(page).textContent()).toBe("Slots");
    await page.goForward();
    await expect.poll(() => heading(page).textContent()).toBe("Teams");
    await page.getByRole("link", { name: "Turnaki — Home" }).click();
    await expect.poll(() => pathOf(page)).toBe("/en-gb");
    await expect.poll(() => heading(page).textContent()).toBe("Let the wheel decide.");

    // A click with a modifier is the browser's (a new tab), not an in-app navigation.
    const popup = page.context().waitForEvent("page");
    await rail("Teams").click({ modifiers: ["Shift"] });
    await (await popup).close();
    expect(pathOf(page)).toBe("/en-gb");
    expect(await loads(page)).toBe(1);
  });

  test("a tool route shows its skeleton while the studio loads", async () => {
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    const page = await openPage("/teams", {
      beforeGoto: (p) =>
        p.route(STUDIO_CHUNK, async (route) => {
          await held;
          await route.continue();
        }),
    });
    const skeleton = page.getByTestId("tool-skeleton");
    await expect.poll(() => skeleton.locator("h1").textContent()).toBe("Teams");
    expect(await skeleton.textContent()).toContain("Generate teams");
    expect(await skeleton.textContent()).toContain("Add names, one per line");
    release();
    await page.waitForSelector('[data-testid="teams-roster"]');
  });
});

test("the home page loads the studio once idle, before any pointer comes near a tile", async () => {
  let studio: Promise<unknown> = Promise.resolve();
  const page = await openPage("/", {
    beforeGoto: async (p) => {
      studio = p.waitForRequest(STUDIO_CHUNK);
    },
  });
  await studio;
  expect(await heading(page).textContent()).toBe("Let the wheel decide.");
});

describe("languages", () => {
  test("on the web the browser's language is used and a switch replaces the address segment", async () => {
    const page = await openPage("/", { locale: "de-DE" });
    await page.waitForURL(/\/de$/);
    await expect.poll(() => heading(page).textContent()).toBe("Lass das Rad entscheiden.");
    expect(await page.getAttribute("html", "lang")).toBe("de-DE");

    await page.getByRole("navigation").getByRole("link", { name: "Glücksrad" }).click();
    await page.waitForURL(/\/de\/wheelspin$/);
    const historyLength = await page.evaluate(() => history.length);

    await page.getByRole("button", { name: "Sprache wählen" }).click();
    const dialog = page.getByRole("dialog", { name: "Sprache wählen" });
    expect(await dialog.getByRole("button", { pressed: true }).textContent()).toContain("Deutsch");
    await dialog.getByRole("button", { name: /Français/ }).click();
    await page.waitForURL(/\/fr\/wheelspin$/);
    expect(await page.evaluate(() => history.length)).toBe(historyLength);
    expect(await page.getAttribute("html", "lang")).toBe("fr-FR");
    expect(await page.evaluate(() => localStorage.getItem("turnaki:locale:v1"))).toBe("fr-FR");
    expect(await page.evaluate(() => document.cookie)).toContain("turnaki_locale=fr-FR");
    await expect
      .poll(() =>
        page.getByRole("navigation").getByRole("link", { name: "Machine à sous" }).count(),
      )
      .toBe(1);

    // Arabic marks its script but keeps the layout direction.
    await page.getByRole("button", { name: "Choisir la langue" }).click();
    await page
      .getByRole("dialog")
      .getByRole("button", { name: /العربية/ })
      .click();
    await page.waitForURL(/\/ar\/wheelspin$/);
    expect(await page.getAttribute("html", "data-script")).toBe("rtl");
    expect(await page.getAttribute("html", "dir")).toBe("ltr");

    // The stored choice now wins over the browser's language, from the head script onwards.
    await page.goto(new URL("/slots", baseUrl()).href);
    await page.waitForURL(/\/ar\/slots$/);
    expect(await page.getAttribute("html", "data-locale")).toBe("ar-SA");
  });

  test("live room addresses keep no language segment", async () => {
    const page = await openPage("/live/ABCD", { locale: "fr-FR" });
    await expect.poll(() => heading(page).textContent()).toBe("Salon en direct");
    expect(await page.evaluate(() => localStorage.getItem("turnaki:locale:v1"))).toBe("fr-FR");
    expect(pathOf(page)).toBe("/live/ABCD");
  });

  test("inside the desktop host no address carries a language segment", async () => {
    const bridge = `window.__TURNAKI_HOST__ = { invoke: () => Promise.resolve(null) };`;
    const page = await openPage("/wheelspin", { locale: "de-DE", init: bridge });
    await expect
      .poll(() => page.getByRole("navigation").getByRole("link", { name: "Glücksrad" }).count())
      .toBe(1);
    expect(pathOf(page)).toBe("/wheelspin");
    await page.getByRole("navigation").getByRole("link", { name: "Teams" }).click();
    await expect.poll(() => heading(page).textContent()).toBe("Teams");
    expect(pathOf(page)).toBe("/teams");
    await page.getByRole("button", { name: "Sprache wählen" }).click();
    await page
      .getByRole("dialog")
      .getByRole("button", { name: /Italiano/ })
      .click();
    await expect.poll(() => heading(page).textContent()).toBe("Squadre");
    expect(pathOf(page)).toBe("/teams");
  });

  test("a language that cannot be loaded leaves British English on screen, not stored", async () => {
    const warnings: string[] = [];
    const page = await openPage("/teams", {
      locale: "de-DE",
      beforeGoto: async (p) => {
        p.on("console", (message) => {
          if (message.type() === "warning") warnings.push(message.text());
        });
        await p.route(/\/assets\/de-DE-[^/]*\.js$/, (route) => route.abort());
      },
    });
    await expect.poll(() => heading(page).textContent()).toBe("Teams");
    expect(
      await page.getByRole("navigation").getByRole("link", { name: "Wheel Spin" }).count(),
    ).toBe(1);
    expect(
      warnings.some((text) => text.includes("Turnaki could not load the de-DE messages.")),
    ).toBe(true);
    expect(await page.getAttribute("html", "lang")).toBe("en-GB");
    expect(await page.evaluate(() => localStorage.getItem("turnaki:locale:v1"))).toBeNull();
  });

  test("static pages translate themselves from /i18n/<id>.json over British English", async () => {
    const html = `<!doctype html><html data-i18n-auto><head><meta charset="utf-8">
      <script type="module" src="/i18n-static.js"></script></head>
      <body><h1 data-i18n="lang.choose">Choose language</h1>
      <p data-i18n="test.only.in.base">?</p>
      <button data-i18n-aria-label="common.close">x</button></body></html>`;
    const context = await browser.browser.newContext({ locale: "it-IT", serviceWorkers: "block" });
    contexts.push(context);
    const page = await context.newPage();
    await page.route("**/about-test", (route) =>
      route.fulfill({ contentType: "text/html", body: html }),
    );
    // A key only British English has shows in British English.
    await page.route("**/i18n/en-GB.json", async (route) => {
      const response = await route.fetch();
      const base = (await response.json()) as Record<string, string>;
      await route.fulfill({ response, json: { ...base, "test.only.in.base": "Base text" } });
    });
    await page.goto(new URL("/about-test", baseUrl()).href);
    await expect.poll(() => page.locator("h1").textContent()).toBe("Scegli la lingua");
    expect(await page.locator("p").textContent()).toBe("Base text");
    expect(await page.locator("button").getAttribute("aria-label")).toBe("Chiudi");
    expect(await page.getAttribute("html", "lang")).toBe("it-IT");
  });
});

describe("module-load recovery", () => {
  const hidden = `Object.defineProperty(Document.prototype, "visibilityState", { get: () => "hidden" });
    Object.defineProperty(Document.prototype, "hidden", { get: () => true });`;

  test("a hidden page reloads once, then asks for a refresh", async () => {
    let failing = true;
    const page = await openPage("/wheelspin", {
      init: COUNT_LOADS + hidden,
      beforeGoto: (p) =>
        p.route(STUDIO_CHUNK, (route) => (failing ? route.abort() : route.continue())),
    });
    const alert = page.getByRole("alert");
    await expect.poll(() => alert.textContent()).toContain("Turnaki needs a quick refresh.");
    expect(await loads(page)).toBe(2);

    failing = false;
    await alert.getByRole("button", { name: "Reload" }).click();
    await page.waitForSelector('[data-rail-key="wheel"][aria-current="page"]');
    await page.waitForSelector('[data-testid="tool-skeleton"]', { state: "detached" });
    expect(await page.getByRole("alert").count()).toBe(0);
  });

  test("a visible page is offered the update instead of being reloaded", async () => {
    const page = await openPage("/", {
      init: COUNT_LOADS,
      beforeGoto: (p) => p.route(STUDIO_CHUNK, (route) => route.abort()),
    });
    await page.getByRole("main").getByRole("link", { name: /Slots/ }).hover();
    await page.getByTestId("update-banner").waitFor();
    expect(await page.getByTestId("update-banner").textContent()).toContain(
      "Update available. Reload to get the latest version.",
    );
    expect(await loads(page)).toBe(1);
  });

  test("a visible page whose tool cannot be loaded keeps its rail and offers the update", async () => {
    const page = await openPage("/", {
      init: COUNT_LOADS,
      beforeGoto: (p) => p.route(STUDIO_CHUNK, (route) => route.abort()),
    });
    await page.getByRole("main").getByRole("link", { name: /Slots/ }).click();
    await page.getByTestId("update-banner").waitFor();
    await expect
      .poll(() => page.getByRole("main").getByRole("alert").textContent())
      .toContain("Turnaki needs a quick refresh.");
    expect(await page.getByRole("navigation").count()).toBe(1);
    expect(await loads(page)).toBe(1);
  });
});

test("inside the desktop program a Ctrl-click on a rail item goes to the link opener", async () => {
  const context = await browser.browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
  try {
    // The host's command bridge, recording what the page asks of it.
    await context.addInitScript(() => {
      const calls: unknown[] = [];
      Object.assign(window, { turnakiCalls: calls });
      Object.defineProperty(window, "__TURNAKI_HOST__", {
        value: {
          invoke: (command: string, args: unknown) => (
            calls.push([command, args]),
            Promise.resolve(null)
          ),
        },
      });
    });
    const page = await context.newPage();
    await page.goto(new URL("/library", baseUrl()).href);
    const slots = page.locator('a[data-rail-key="slots"]');
    await slots.click({ modifiers: ["Control"] });
    await expect
      .poll(() =>
        page.evaluate(() => (window as unknown as { turnakiCalls: unknown[] }).turnakiCalls),
      )
      .toEqual([["open_url", { url: "https://turnaki.app/slots" }]]);
    expect(new URL(page.url()).pathname).toBe("/library");
  } finally {
    await context.close();
  }
});
