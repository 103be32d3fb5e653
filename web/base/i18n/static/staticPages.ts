import { detectDesktopHost } from "../../host";
import { DEFAULT_LOCALE, LOCALE_COOKIE, isLocaleId } from "../catalogue";
import { detectLocaleFrom } from "../detect";
import { applyRootLanguage } from "../persist";
import { addressSegmentsEnabled, localisedPath, stripLanguageSegment } from "../segments";

type Flat = Record<string, string>;

/** Enough to label a static page's chrome when no dictionary can be fetched. */
const FALLBACK: Flat = {
  "common.close": "Close",
  "common.language": "Language",
  "common.loading": "Loading",
  "lang.choose": "Choose language",
};

function readCookie(name: string): string | null {
  try {
    for (const part of document.cookie.split(";")) {
      const [key, ...value] = part.trim().split("=");
      if (key === name) return decodeURIComponent(value.join("="));
    }
  } catch {
    // No cookies on this origin.
  }
  return null;
}

function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** The static page's language: address, stored key, cookie, then the browser's languages. */
export function staticPageLocale(): string {
  const stored = readStored("turnaki:locale:v1") ?? readCookie(LOCALE_COOKIE);
  const languages = navigator.languages?.length ? navigator.languages : [navigator.language];
  return detectLocaleFrom({ path: window.location.pathname, stored, languages });
}

async function fetchFlat(url: string, fetcher: typeof fetch): Promise<Flat> {
  try {
    const response = await fetcher(url, { credentials: "same-origin" });
    if (!response.ok) return {};
    const data: unknown = await response.json();
    if (typeof data !== "object" || data === null || Array.isArray(data)) return {};
    return Object.fromEntries(
      Object.entries(data).filter((entry): entry is [string, string] => typeof entry[1] === "string"),
    );
  } catch {
    return {};
  }
}

/** The flat dictionary of `id`: built-in fallback, then the British English file, then the language's. */
export async function loadStaticDictionary(id: string, fetcher: typeof fetch = fetch): Promise<Flat> {
  const [base, own] = await Promise.all([
    fetchFlat(`/i18n/${DEFAULT_LOCALE}.json`, fetcher),
    id === DEFAULT_LOCALE || !isLocaleId(id) ? Promise.resolve({}) : fetchFlat(`/i18n/${id}.json`, fetcher),
  ]);
  return { ...FALLBACK, ...base, ...own };
}

const ATTRIBUTES = ["title", "aria-label", "placeholder", "alt", "content"] as const;

/** Fills `data-i18n` elements (text) and `data-i18n-<attribute>` (that attribute) under `root`. */
export function translateStaticPage(root: ParentNode, dictionary: Flat): void {
  for (const element of root.querySelectorAll<HTMLElement>("[data-i18n]")) {
    const text = dictionary[element.dataset.i18n ?? ""];
    if (text !== undefined) element.textContent = text;
  }
  for (const attribute of ATTRIBUTES) {
    for (const element of root.querySelectorAll(`[data-i18n-${attribute}]`)) {
      const text = dictionary[element.getAttribute(`data-i18n-${attribute}`) ?? ""];
      if (text !== undefined) element.setAttribute(attribute, text);
    }
  }
}

/**
 * Replaces the page with its prerendered twin in `id` (same file, other language): the body, the
 * title and the description. The address stays as it is, so this works inside the desktop
 * program, whose addresses never carry a language. False when the twin cannot be fetched.
 */
export async function swapToTwin(id: string, fetcher: typeof fetch = fetch): Promise<boolean> {
  const { path } = stripLanguageSegment(window.location.pathname);
  try {
    const response = await fetcher(localisedPath(path, id), { credentials: "same-origin" });
    if (!response.ok) return false;
    const twin = new DOMParser().parseFromString(await response.text(), "text/html");
    if (twin.documentElement.dataset.prerendered !== id) return false;
    document.title = twin.title;
    const description = twin.querySelector('meta[name="description"]')?.getAttribute("content");
    if (description) document.querySelector('meta[name="description"]')?.setAttribute("content", description);
    document.body.replaceWith(document.importNode(twin.body, true));
    document.documentElement.dataset.prerendered = id;
    return true;
  } catch {
    return false;
  }
}

/**
 * Puts the current static page into its visitor's language: a page prerendered in that language
 * is left alone (it needs no dictionary, so it also reads offline), a page with a prerendered twin
 * in that language is replaced by it, and any other page is translated key by key.
 */
export async function bootStaticPage(): Promise<string> {
  const id = staticPageLocale();
  const root = document.documentElement;
  const prerendered = root.dataset.prerendered;
  const twins = (root.dataset.twins ?? "").split(" ");
  let done = prerendered === id;
  if (!done && prerendered !== undefined && twins.includes(id)) {
    done = await swapToTwin(id);
    const onWeb = addressSegmentsEnabled(
      window.location.protocol,
      detectDesktopHost(window.location.hostname, window),
    );
    if (done && onWeb) {
      const { path } = stripLanguageSegment(window.location.pathname);
      const address = `${localisedPath(path, id)}${window.location.search}${window.location.hash}`;
      window.history.replaceState(window.history.state, "", address);
    }
  }
  if (!done) translateStaticPage(document, await loadStaticDictionary(id));
  applyRootLanguage(id, root);
  return id;
}

if (typeof document !== "undefined" && document.querySelector("[data-i18n-auto]")) {
  void bootStaticPage();
}
