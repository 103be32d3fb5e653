// The public site as turnaki-server serves it: every link from the home page, the rail, the
// footer, /explore and the guides answers with a page in the right language, every page has its
// language twins, the packages in the downloads folder are offered with their size and digest,
// the guides read offline after one visit, and the new pages pass axe's WCAG 2.1 AA rules.
import { createHash } from "node:crypto";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { GUIDES } from "../base/guides/catalogue";
import { LOCALES, languageForSegment } from "../base/i18n/catalogue";
import { axeFindings } from "./support/axe";
import { backendSite, type BackendSite } from "./support/backendSite";
import { launchChromium } from "./support/chromium";

type Browser = Awaited<ReturnType<typeof launchChromium>>;

let browser: Browser;
let site: BackendSite;
let downloads: string;
const PACKAGE = "turnaki_9.0.0_amd64.deb";
const packageBytes = Buffer.from("!<arch>\ndebian-binary   a small stand-in package\n");

beforeAll(async () => {
  downloads = mkdtempSync(join(tmpdir(), "turnaki-downloads-"));
  writeFileSync(join(downloads, PACKAGE), packageBytes);
  writeFileSync(join(downloads, ".hidden"), "not offered");
  site = await backendSite({ args: ["--downloads", downloads] });
  browser = await launchChromium();
}, 120_000);
afterAll(async () => {
  await browser?.close();
  await site?.stop();
  rmSync(downloads, { recursive: true, force: true });
});

/** Same-origin links of a rendered page (or part of it), as paths with their queries. */
async function linksOf(page: Page, selector: string): Promise<string[]> {
  const hrefs = await page.$$eval(`${selector} a[href]`, (anchors) =>
    anchors.map((anchor) => (anchor as HTMLAnchorElement).href),
  );
  return hrefs
    .map((href) => new URL(href))
    .filter((url) => url.origin === new URL(site.url).origin)
    .map((url) => url.pathname + url.search);
}

const SPA_MARK = 'id="root"';

interface Visit {
  readonly status: number;
  readonly html: string;
  readonly isPage: boolean;
}

const visits = new Map<string, Promise<Visit>>();
function visit(path: string): Promise<Visit> {
  let pending = visits.get(path);
  if (!pending) {
    pending = fetch(new URL(path, site.url)).then(async (response) => ({
      status: response.status,
      html: await response.text(),
      isPage: (response.headers.get("content-type") ?? "").startsWith("text/html"),
    }));
    visits.set(path, pending);
  }
  return pending;
}

const attribute = (html: string, name: string) =>
  new RegExp(`<html[^>]*\\s${name}="([^"]*)"`).exec(html)?.[1];

/** The language an address asks for: its segment's, else British English. */
function languageOf(path: string): string {
  const segment = /^\/([^/?#]+)/.exec(path)?.[1] ?? "";
  return languageForSegment(segment)?.id ?? "en-GB";
}

/**
 * Follows every link from `starts` through the static pages (the application's pages are one
 * shell and end the walk). Returns the problems found: dead links, pages in the wrong language,
 * missing language twins.
 */
async function crawl(starts: readonly string[]): Promise<string[]> {
  const problems: string[] = [];
  const seen = new Set<string>();
  const queue = [...starts];
  while (queue.length) {
    const path = queue.shift()!;
    if (seen.has(path)) continue;
    seen.add(path);
    const { status, html, isPage } = await visit(path);
    if (status !== 200) {
      problems.push(`${path}: ${status}`);
      continue;
    }
    if (!isPage) continue;
    if (!html.includes("data-i18n-auto")) {
      if (!html.includes(SPA_MARK)) problems.push(`${path}: neither a static page nor the app`);
      continue;
    }
    // A static page: prerendered in the address's language when it is published in it, and
    // otherwise one its script translates (the language's dictionary must be there).
    const wanted = languageOf(path);
    const twins = (attribute(html, "data-twins") ?? "").split(" ");
    const prerendered = attribute(html, "data-prerendered");
    if (twins.includes(wanted)) {
      if (prerendered !== wanted || attribute(html, "lang") !== wanted) {
        problems.push(`${path}: prerendered in ${prerendered}, not ${wanted}`);
      }
    } else if ((await visit(`/i18n/${wanted}.json`)).status !== 200) {
      problems.push(`${path}: no dictionary for ${wanted}`);
    }
    const links = [...html.matchAll(/<(?:a|link)\s[^>]*href="([^"]+)"/g)].map((match) => match[1]!);
    for (const link of links) {
      const url = new URL(link, new URL(path, site.url));
      if (url.origin === "https://turnaki.app") queue.push(url.pathname);
      else if (url.origin === new URL(site.url).origin) queue.push(url.pathname + url.search);
    }
  }
  return problems;
}

describe("the site's links", () => {
  test("home page, rail, footer, /explore and every guide lead only to pages that are there, in their language", async () => {
    const context = await browser.newContext({ locale: "fr-FR", serviceWorkers: "block" });
    const page = await context.newPage();
    const starts = new Set<string>(["/explore", "/fr/explore", "/th/explore"]);
    for (const guide of GUIDES) starts.add(`/guides/${guide.id}`);
    for (const segment of ["fr", "th"]) {
      await page.goto(new URL(`/${segment}`, site.url).href);
      await page.waitForSelector("html[data-app-ready]");
      await page.locator(`.home a[href="/downloads/${PACKAGE}"]`).waitFor();
      await page.getByTestId("all-guides").click();
      await page.getByTestId("guide-list").waitFor();
      for (const link of await linksOf(page, ".home")) starts.add(link);
      await page.keyboard.press("Escape");
      await page.goto(new URL(`/${segment}/wheelspin`, site.url).href);
      await page.locator(".rail a").first().waitFor();
      for (const link of await linksOf(page, ".rail")) starts.add(link);
    }
    await context.close();

    // What the home page must offer: the guides, the footer's pages and the package.
    for (const path of [
      "/fr/guides/run-a-raffle",
      "/fr/contact",
      "/fr/privacy",
      "/fr/terms",
      `/downloads/${PACKAGE}`,
    ]) {
      expect(starts).toContain(path);
    }
    expect(await crawl([...starts])).toEqual([]);
    // Every guide in all 30 languages, every information page in the nine.
    for (const { segment } of LOCALES) {
      expect(visits.has(`/${segment}/guides/picker-wheel`), segment).toBe(true);
    }
    expect(visits.has("/ko/privacy")).toBe(true);
  }, 300_000);

  test("the downloads folder is listed with sizes and SHA-256, and only real, visible files are offered", async () => {
    const listing = await (await fetch(new URL("/downloads/files.json", site.url))).json();
    expect(listing).toEqual({
      files: [
        {
          name: PACKAGE,
          size: packageBytes.length,
          sha256: createHash("sha256").update(packageBytes).digest("hex"),
        },
      ],
    });
    const file = await fetch(new URL(`/downloads/${PACKAGE}`, site.url));
    expect(Buffer.from(await file.arrayBuffer())).toEqual(packageBytes);
    for (const path of [
      "/downloads/.hidden",
      "/downloads/..%2F..%2Fetc%2Fpasswd",
      "/downloads/missing.deb",
    ]) {
      const response = await fetch(new URL(path, site.url));
      expect(await response.text(), path).not.toContain("not offered");
      expect(response.headers.get("content-type"), path).not.toContain("debian");
    }

    const context = await browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
    const page = await context.newPage();
    await page.goto(new URL("/downloads", site.url).href);
    const link = page.locator("#download-files a");
    await expect.poll(() => link.getAttribute("href")).toBe(`/downloads/${PACKAGE}`);
    expect(await page.locator("#download-files").textContent()).toContain(
      createHash("sha256").update(packageBytes).digest("hex"),
    );
    expect(await page.locator("#download-none").isHidden()).toBe(true);
    await context.close();
  });
});

describe("guides and pages in the browser", () => {
  test("a guide read once opens offline, in its language", async () => {
    const context = await browser.newContext({ locale: "fr-FR" });
    const page = await context.newPage();
    await page.goto(new URL("/", site.url).href);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, undefined, {
      timeout: 60_000,
    });
    await page.goto(new URL("/fr/guides/run-a-raffle", site.url).href);
    const title = await page.locator("h1").textContent();
    await context.setOffline(true);
    await page.goto(new URL("/fr/guides/run-a-raffle", site.url).href);
    expect(await page.locator("h1").textContent()).toBe(title);
    expect(await page.getAttribute("html", "lang")).toBe("fr-FR");
    // The page's own texts stay French: offline it must not fall back to the English dictionary.
    expect(await page.locator(".guide-crumbs a").textContent()).toBe("Guides");
    expect(await page.locator("footer .button").textContent()).not.toBe("Start a wheel");
    await context.close();
  }, 120_000);

  test("a bare guide address shows the visitor's language and says so in the address", async () => {
    const context = await browser.newContext({ locale: "de-DE", serviceWorkers: "block" });
    const page = await context.newPage();
    await page.goto(new URL("/guides/split-teams", site.url).href);
    await expect.poll(() => page.getAttribute("html", "lang")).toBe("de-DE");
    await expect.poll(() => new URL(page.url()).pathname).toBe("/de/guides/split-teams");
    expect(await page.locator("h1").textContent()).toBe("Eine Gruppe in faire Teams aufteilen");
    await context.close();
  });

  test("/explore's search filters the guides and announces how many are left", async () => {
    const context = await browser.newContext({ locale: "en-GB", serviceWorkers: "block" });
    const page = await context.newPage();
    await page.goto(new URL("/en-gb/explore", site.url).href);
    await page.getByLabel("Search guides").fill("raffle");
    await expect
      .poll(() => page.locator("#guide-status").textContent())
      .toMatch(/^Guides found: \d+$/);
    const shown = await page.locator("[data-guide]:visible").count();
    expect(shown).toBeGreaterThan(0);
    expect(shown).toBeLessThan(GUIDES.length);
    expect(await page.locator("#guide-status").textContent()).toBe(`Guides found: ${shown}`);
    await page.getByLabel("Search guides").fill("zzzz");
    await expect
      .poll(() => page.locator("#guide-status").textContent())
      .toBe("No guide matches your search.");
    await context.close();
  });

  test.each([
    "/explore",
    "/guides/how-receipts-work",
    "/privacy",
    "/terms",
    "/contact",
    "/ar/guides/run-a-raffle",
  ])("axe finds no WCAG 2.1 AA fault on %s", async (path) => {
    // The site's content policy refuses the injected checker; the policy has its own test.
    const context = await browser.newContext({
      locale: "en-GB",
      serviceWorkers: "block",
      bypassCSP: true,
    });
    const page = await context.newPage();
    await page.goto(new URL(path, site.url).href);
    await page.waitForLoadState("load");
    expect(await axeFindings(page)).toEqual([]);
    await context.close();
  });
});
