import { languageForSegment, localeMeta } from "./catalogue.ts";

/** Paths that never carry a language segment (links shared between languages, APIs, downloads). */
const UNLOCALISED_ROOTS = [
  "/auth",
  "/live",
  "/share",
  "/s",
  "/u",
  "/embed",
  "/overlay",
  "/verify",
  "/api",
  "/downloads",
];

/** Splits "/path?query#hash" into its path and the rest. */
function splitPath(address: string): [path: string, rest: string] {
  const cut = address.search(/[?#]/);
  return cut < 0 ? [address, ""] : [address.slice(0, cut), address.slice(cut)];
}

/** The language named by the path's first segment, and the path without it ("/" if nothing is left). */
export function stripLanguageSegment(path: string): { language: string | undefined; path: string } {
  const match = /^\/([^/?#]+)(.*)$/.exec(path);
  const language = match?.[1] ? languageForSegment(match[1]) : undefined;
  if (!match || !language) return { language: undefined, path };
  const rest = match[2] ?? "";
  return { language: language.id, path: rest === "" || rest.startsWith("?") || rest.startsWith("#") ? `/${rest}` : rest };
}

export function isLocalisable(path: string): boolean {
  const [bare] = splitPath(path);
  return !UNLOCALISED_ROOTS.some((root) => bare === root || bare.startsWith(`${root}/`));
}

/** `path` under the address segment of `localeId`; unlocalisable paths come back bare. */
export function localisedPath(path: string, localeId: string): string {
  const { path: stripped } = stripLanguageSegment(path);
  if (!isLocalisable(stripped)) return stripped;
  const [bare, rest] = splitPath(stripped);
  const prefix = `/${localeMeta(localeId).segment}`;
  return `${prefix}${bare === "/" ? "" : bare}${rest}`;
}

/** Whether addresses carry language segments: the public web site only, over http(s). */
export function addressSegmentsEnabled(protocol: string, desktopHost: boolean): boolean {
  return !desktopHost && (protocol === "http:" || protocol === "https:");
}
