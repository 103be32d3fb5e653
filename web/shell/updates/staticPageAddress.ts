import { LOCALES } from "../../base/i18n/catalogue.ts";

const SEGMENTS = new Set(LOCALES.map((meta) => meta.segment));

/**
 * The file that answers an information page's address: the page prerendered in the address's
 * language ("/fr/about" → "/fr/about/index.html") when there is one, else the page's own file
 * ("/th/about" and "/about" → "/about/index.html"), which its script translates. Undefined
 * when neither exists.
 */
export function staticPageFile(
  path: string,
  exists: (file: string) => boolean,
): string | undefined {
  const [, first = "", ...rest] = path.split("/");
  const segmented = SEGMENTS.has(first.toLowerCase());
  const page = (segmented ? `/${rest.join("/")}` : path).replace(/\/+$/, "");
  if (page === "" || page.includes("..")) return undefined;
  const own = segmented ? `/${first.toLowerCase()}${page}/index.html` : undefined;
  for (const file of [own, `${page}/index.html`, `${page}.html`]) {
    if (file === undefined) continue;
    if (exists(file)) return file;
  }
  return undefined;
}
