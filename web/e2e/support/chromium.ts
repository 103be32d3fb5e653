import { chromium, type Browser, type BrowserContext } from "playwright-core";

const CHROMIUM = process.env.TURNAKI_CHROMIUM ?? "/usr/bin/chromium";

// Headless as root on a machine with no outside network: without these, Chromium keeps
// trying (and failing) to reach its own services.
const FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

/** Where tests keep the one-time release splash closed (a major no release will reach). */
export const SPLASH_SEEN_KEY = "turnaki:release-splash-seen-major:v1";
const SEEN_EVERY_MAJOR = "999999";

const firstVisitContexts = new WeakMap<Browser, Browser["newContext"]>();

/** A context exactly as a first visit meets the site: the release splash not yet seen. */
export async function firstVisitContext(
  browser: Browser,
  options?: Parameters<Browser["newContext"]>[0],
): Promise<BrowserContext> {
  const plain = firstVisitContexts.get(browser);
  if (!plain) throw new Error("firstVisitContext: the browser was not started by launchChromium");
  return plain(options);
}

/**
 * Debian's Chromium, headless; Playwright gives every launch a fresh temporary profile. Its
 * contexts start as a device that has seen every release splash, so the once-per-release dialog
 * does not cover the page under test; a test of the splash stores an older major itself.
 */
export async function launchChromium(): Promise<Browser> {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: FLAGS });
  const newContext = browser.newContext.bind(browser);
  firstVisitContexts.set(browser, newContext);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    await context.addInitScript(
      ([key, value]) => {
        try {
          if (window.localStorage.getItem(key) === null) window.localStorage.setItem(key, value);
        } catch {
          // Opaque pages (about:blank) have no storage.
        }
      },
      [SPLASH_SEEN_KEY, SEEN_EVERY_MAJOR] as const,
    );
    return context;
  };
  return browser;
}
