import { routePath } from "./routeState";

/** Alias → canonical path, as menus and page metadata name pages. */
const ALIASES: Readonly<Record<string, string>> = {
  "/wheel-spin": "/wheelspin",
  "/wheel": "/wheelspin",
  "/spin": "/wheelspin",
  "/slot": "/slots",
  "/spin-sheet": "/spinsheet",
  "/sheet": "/spinsheet",
  "/sheets": "/spinsheet",
  "/team-picker": "/teams",
  "/classroom": "/teams",
  "/picker": "/teams",
  "/cloud-library": "/library",
  "/template-gallery": "/templates",
  "/share-links": "/shares",
  "/account": "/profile",
  "/settings": "/profile",
  "/signin": "/login",
  "/sign-in": "/login",
  "/signup": "/register",
  "/sign-up": "/register",
  "/reset-password": "/forgot-password",
};

const APPLICATION_PAGES = new Set([
  "/wheelspin",
  "/slots",
  "/spinsheet",
  "/teams",
  "/templates",
  "/",
  "/stats",
  "/library",
  "/profile",
  "/shares",
  "/login",
]);

const APPLICATION_PREFIXES = ["/share/", "/s/", "/u/", "/live/", "/embed", "/auth/"];

/** The canonical path of an address (language segment, query and trailing slashes dropped). */
export function canonicalPath(address: string): string {
  const path = routePath(address.split(/[?#]/)[0] ?? "/");
  return ALIASES[path] ?? path;
}

/** Whether following `address` stays inside the application (in-app navigation). */
export function isApplicationPath(address: string): boolean {
  const path = canonicalPath(address);
  return APPLICATION_PAGES.has(path) || APPLICATION_PREFIXES.some((p) => path.startsWith(p));
}
