import type { Browser, BrowserContext, Page } from "playwright-core";
import { launchChromium } from "./chromium";
import { inject } from "vitest";

/**
 * A headless Chromium; Playwright gives every launch a fresh temporary profile. Its contexts block
 * the site's service worker: requests the worker answers bypass page.route(), and a test that
 * holds back or breaks a file would otherwise race the worker's precache. The worker's own tests
 * (offline.e2e.ts) open contexts that allow it.
 */
export interface TestBrowser {
  readonly browser: Browser;
  /** A new isolated context (own storage) with a page at `path` of the served build. */
  open(
    path?: string,
    options?: { locale?: string },
  ): Promise<{ context: BrowserContext; page: Page }>;
  close(): Promise<void>;
}

export function baseUrl(): string {
  return inject("baseUrl");
}

export async function launchBrowser(): Promise<TestBrowser> {
  const browser = await launchChromium();
  const contexts: BrowserContext[] = [];
  return {
    browser,
    async open(path = "/", options = {}) {
      const context = await browser.newContext({
        locale: options.locale ?? "en-GB",
        serviceWorkers: "block",
      });
      contexts.push(context);
      const page = await context.newPage();
      await page.goto(new URL(path, baseUrl()).href);
      return { context, page };
    },
    async close() {
      for (const context of contexts) await context.close().catch(() => undefined);
      await browser.close();
    },
  };
}
