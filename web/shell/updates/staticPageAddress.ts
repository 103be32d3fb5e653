import { LOCALES } from "../../base/i18n/catalogue.ts";

const SEGMENTS = new Set(LOCALES.map((meta) => meta.segment));

/**
 * The file that answers an information page's address under a language segment: "/fr/about" →
 * "/about/index.html" when that file exists. Undefined for every other address.
 */
export function staticPageFile(
  path: string,
  exists: (file: string) => boolean,
): string | undefined {
  const [, first = "", ...rest] = path.split("/");
  if (!SEGMENTS.has(first.toLowerCase()) || rest.length === 0) return undefined;
  const page = `/${rest.join("/")}`.replace(/\/+$/, "");
  if (page === "" || page.includes("..")) return undefined;
  for (const file of [`${page}/index.html`, `${page}.html`]) {
    if (exists(file)) return file;
  }
  return undefined;
}
