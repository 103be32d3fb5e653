// What the service worker does with each request, as pure functions so they can be tested
// without a worker. The worker itself (serviceWorker.ts) only wires these to caches and fetch.
import identity from "../../../../identity.json";
import { LOCALES } from "../../../base/i18n/catalogue";

export const RELEASE_CACHE = `turnaki-v${identity.version}`;
export const RUNTIME_CACHE = `${RELEASE_CACHE}-runtime`;
export const RUNTIME_MAX_ENTRIES = 40;
/** The shell's own address: the server ignores the query, which keeps the cache key stable. */
export const SHELL_ADDRESS = "/?noredirect=1&shell=engine-brand-v2";
export const CLOUD_SYNC_TAG = "turnaki-cloud-sync";
export const FLUSH_CLOUD_SYNC_MESSAGE = "turnaki:flush-cloud-sync";
export const SKIP_WAITING_MESSAGE = "SKIP_WAITING";

/** Pages served as files of their own rather than by the application shell. */
const STANDALONE_PAGES = new Set([
  "/about",
  "/contact",
  "/privacy",
  "/terms",
  "/faq",
  "/explore",
  "/fairness",
  "/wheelspin",
  "/slots",
  "/spinsheet",
  "/teams",
  "/templates",
  "/stats",
  "/downloads",
]);

/** The static pages' shared chrome, fetched fresh but kept for offline use. */
const STATIC_SHARED = new Set([
  "/static-theme.css",
  "/i18n-static.js",
  "/consent.js",
  "/locale-boot.js",
]);

/** Backend reads that may be answered from the cache while a fresh copy is fetched. */
const PUBLIC_READS = ["/rest/v1/public_templates", "/rest/v1/usage_counters"];

/** Our backend's own paths: always the network, never a cached answer. */
const BACKEND_PREFIXES = [
  "/api/",
  "/rest/",
  "/auth/v1/",
  "/storage/v1/",
  "/functions/",
  "/realtime/",
];

const LANGUAGE_SEGMENTS = new Set(LOCALES.map((meta) => meta.segment));

const ASSET_TO_KEEP = /^\/assets\/[^/]+\.(?:js|css|woff2?)$/;
const SCRIPT_OR_STYLE = /\.(?:js|mjs|css)$/;
const FONT = /\.(?:woff2?|ttf|otf)$/;

export type Route =
  | { readonly kind: "publicRead"; readonly fresh: boolean }
  | { readonly kind: "foreign" }
  | { readonly kind: "backend" }
  | { readonly kind: "standalonePage" }
  | { readonly kind: "embed" }
  | { readonly kind: "appNavigation" }
  | { readonly kind: "staticShared" }
  | { readonly kind: "asset"; readonly keep: boolean };

/** A navigation's path without its language segment, ".html" and trailing slashes. */
export function navigationPath(pathname: string): string {
  let path = pathname;
  const first = path.split("/")[1]?.toLowerCase() ?? "";
  if (LANGUAGE_SEGMENTS.has(first)) path = path.slice(first.length + 1);
  path = path.replace(/\.html$/i, "").replace(/\/+$/, "");
  return path === "" ? "/" : path;
}

export function isStandalonePage(path: string): boolean {
  return STANDALONE_PAGES.has(path) || path === "/guides" || path.startsWith("/guides/");
}

/** Decides how a GET request is answered. `navigate` is true for page navigations. */
export function routeRequest(url: URL, scopeOrigin: string, navigate: boolean): Route {
  if (PUBLIC_READS.some((part) => url.pathname.includes(part))) {
    return { kind: "publicRead", fresh: url.search.includes("refresh-") };
  }
  if (url.origin !== scopeOrigin) return { kind: "foreign" };
  if (BACKEND_PREFIXES.some((prefix) => url.pathname.startsWith(prefix)))
    return { kind: "backend" };
  if (navigate) {
    const path = navigationPath(url.pathname);
    if (isStandalonePage(path)) return { kind: "standalonePage" };
    if (/^\/embed\/[^/]+$/.test(path)) return { kind: "embed" };
    return { kind: "appNavigation" };
  }
  if (STATIC_SHARED.has(url.pathname)) return { kind: "staticShared" };
  return { kind: "asset", keep: ASSET_TO_KEEP.test(url.pathname) };
}

/** The answer for a script, style sheet or font that is neither cached nor reachable. */
export function offlineComment(
  pathname: string,
): { body: string; contentType: string } | undefined {
  if (pathname.endsWith(".css")) {
    return {
      body: "/* Turnaki offline: chrome stylesheet was not cached on this device. */",
      contentType: "text/css",
    };
  }
  if (SCRIPT_OR_STYLE.test(pathname) || FONT.test(pathname)) {
    return {
      body: "/* Turnaki offline: chrome script was not cached on this device. */",
      contentType:
        pathname.endsWith(".js") || pathname.endsWith(".mjs") ? "text/javascript" : "text/plain",
    };
  }
  return undefined;
}

/** Caches of older releases: every "turnaki-" cache other than this release's two. */
export function isStaleCache(name: string): boolean {
  return name.startsWith("turnaki-") && name !== RELEASE_CACHE && name !== RUNTIME_CACHE;
}

export const OFFLINE_PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="theme-color" content="#0A0E17">
<title>Turnaki Offline</title>
<style>body{margin:0;min-height:100vh;display:grid;place-items:center;background:#0A0E17;color:#E8ECF6;font:16px/1.5 system-ui,sans-serif;text-align:center;padding:24px}main{max-width:34rem}h1{font-size:1.6rem}</style>
</head><body><main><h1>Turnaki is offline</h1>
<p>Your saved wheels, slots, and Spin Sheets are stored on this device. Reopen Turnaki from your Home Screen or reconnect and reload.</p>
</main></body></html>`;
