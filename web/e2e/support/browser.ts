import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { inject } from "vitest";

const CHROMIUM = process.env.TURNAKI_CHROMIUM ?? "/usr/bin/chromium";
const FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

/** A headless Chromium; Playwright gives every launch a fresh temporary profile. */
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
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: FLAGS,
  });
  const contexts: BrowserContext[] = [];
  return {
    browser,
    async open(path = "/", options = {}) {
      const context = await browser.newContext({ locale: options.locale ?? "en-GB" });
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
