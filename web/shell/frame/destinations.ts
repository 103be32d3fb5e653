/**
 * The application pages this build has. The rail, the home page and the shortcuts link only to
 * these, so no link leads to a placeholder: adding a finished page is one line here.
 */
const BUILT_PAGES: ReadonlySet<string> = new Set(["/", "/wheelspin", "/slots", "/teams"]);

/** The information pages under web/public/, opened as whole pages. */
export const INFORMATION_PAGES = ["/fairness", "/about", "/faq", "/downloads"] as const;

export function isBuilt(path: string): boolean {
  return BUILT_PAGES.has(path);
}
