/**
 * The application pages this build has. The rail, the home page and the shortcuts link only to
 * these, so no link leads to a placeholder: adding a finished page is one line here.
 */
const BUILT_PAGES: ReadonlySet<string> = new Set([
  "/",
  "/wheelspin",
  "/slots",
  "/spinsheet",
  "/teams",
  "/library",
]);

export function isBuilt(path: string): boolean {
  return BUILT_PAGES.has(path);
}
