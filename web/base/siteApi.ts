/**
 * Where the site's own `/api/` endpoints live. Our backend serves them, so a build that names
 * a backend sends them there; without one they go to the page's own origin. The desktop window
 * is served from its own store, so a relative address would only reach its page fallback.
 */
export const SITE_API_BASE: string = (
  (import.meta.env.VITE_BACKEND_URL as string | undefined) ?? ""
).replace(/\/+$/, "");

export function siteApiAddress(path: string): string {
  return `${SITE_API_BASE}${path}`;
}
