// The web site's content-security policy in a real browser: the main pages, the service worker
// and an embed load under the policy turnaki-server sends, with no violation reported; only
// embeds may be framed by another site.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { BrowserContext, Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "./support/browser";
import { backendSite, type BackendSite } from "./support/backendSite";

let site: BackendSite;
let browser: TestBrowser;

beforeAll(async () => {
  site = await backendSite();
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await site?.stop();
});

/** Every violation the page reports: its DOM event and the console's report. */
async function watched(context: BrowserContext): Promise<{ page: Page; violations: string[] }> {
  const violations: string[] = [];
  await context.addInitScript(() => {
    document.addEventListener("securitypolicyviolation", (e) => {
      const w = window as unknown as { __violations?: string[] };
      (w.__violations ??= []).push(
        `${e.violatedDirective} ${e.blockedURI} at ${e.sourceFile}:${e.lineNumber}:${e.columnNumber}`,
      );
    });
  });
  const page = await context.newPage();
  page.on("console", (m) => {
    if (/Content Security Policy|Refused to/i.test(m.text())) violations.push(m.text());
  });
  return { page, violations };
}

async function reported(page: Page, console: string[]): Promise<string[]> {
  const events = await page.evaluate(
    () => (window as unknown as { __violations?: string[] }).__violations ?? [],
  );
  return [...events, ...console];
}

describe("content-security policy", () => {
  const pages = [
    "/",
    "/wheelspin",
    "/slots",
    "/teams",
    "/library",
    "/verify",
    "/about",
    "/faq",
    "/fairness",
    "/downloads",
    "/fr/about",
    "/embed/abc",
  ];

  it.each(pages)("%s loads under the policy with no violation", async (path) => {
    const context = await browser.browser.newContext({ locale: "en-GB", serviceWorkers: "allow" });
    try {
      const { page, violations } = await watched(context);
      const response = await page.goto(new URL(path, site.url).href);
      expect(response?.headers()["content-security-policy"]).toContain("script-src 'self'");
      await page.waitForLoadState("networkidle");
      // The application has replaced the boot mark (information pages have none).
      await expect.poll(() => page.locator(".boot-mark").count()).toBe(0);
      expect(await reported(page, violations)).toEqual([]);
    } finally {
      await context.close();
    }
  });

  it("reports what the policy blocks, so a clean page means a clean page", async () => {
    const context = await browser.browser.newContext({ locale: "en-GB" });
    try {
      const { page, violations } = await watched(context);
      await page.goto(new URL("/about", site.url).href);
      await page.evaluate(() => {
        const s = document.createElement("script");
        s.textContent = "window.__injected = true;";
        document.head.append(s);
      });
      await expect.poll(async () => (await reported(page, violations)).length).toBeGreaterThan(0);
      expect(await page.evaluate(() => "__injected" in window)).toBe(false);
    } finally {
      await context.close();
    }
  });

  it("another site may frame an embed but no other page", async () => {
    const context = await browser.browser.newContext({ locale: "en-GB" });
    try {
      const page = await context.newPage();
      // A page of another origin (the backend's own API address serves no site headers).
      await page.goto(new URL("/health", site.url.replace("127.0.0.1", "localhost")).href);
      const framed = async (path: string) => {
        const loaded = page.waitForEvent("framenavigated", (f) => f !== page.mainFrame());
        await page.evaluate((src) => {
          document.body.innerHTML = "";
          const f = document.createElement("iframe");
          f.src = src;
          document.body.append(f);
        }, new URL(path, site.url).href);
        const frame = await loaded;
        await frame.waitForLoadState("load").catch(() => undefined);
        // A refused frame is left on Chromium's error page, without the site's document.
        return frame.evaluate(() => document.querySelector("#root") !== null).catch(() => false);
      };
      expect(await framed("/embed/abc")).toBe(true);
      expect(await framed("/wheelspin")).toBe(false);
    } finally {
      await context.close();
    }
  });
});
