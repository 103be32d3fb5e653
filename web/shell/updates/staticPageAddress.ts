import { LOCALES } from "../../base/i18n/catalogue.ts";

const SEGMENTS = new Set(LOCALES.map((meta) => meta.segment));

/**
 * The file that answers an information page's address, with or without a language segment:
 * "/fr/about" and "/about" → "/about/index.html" when that file exists. Undefined otherwise.
 */
export function staticPageFile(
  path: string,
  exists: (file: string) => boolean,
): string | undefined {
  const [, first = "", ...rest] = path.split("/");
  const segmented = SEGMENTS.has(first.toLowerCase());
  const page = (segmented ? `/${rest.join("/")}` : path).replace(/\/+$/, "");
  if (page === "" || page.includes("..")) return undefined;
  for (const file of [`${page}/index.html`, `${page}.html`]) {
    if (exists(file)) return file;
  }
  return undefined;
}
