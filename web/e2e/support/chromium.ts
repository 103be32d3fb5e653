import { chromium, type Browser } from "playwright-core";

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

/** Debian's Chromium, headless; Playwright gives every launch a fresh temporary profile. */
export function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: FLAGS });
}
