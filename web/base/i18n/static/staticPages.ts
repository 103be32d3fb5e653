import { DEFAULT_LOCALE, LOCALE_COOKIE, isLocaleId } from "../catalogue";
import { detectLocaleFrom } from "../detect";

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

const ATTRIBUTES = ["title", "aria-label", "placeholder", "alt"] as const;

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

/** Translates the current static page into its language. */
export async function bootStaticPage(): Promise<string> {
  const id = staticPageLocale();
  const dictionary = await loadStaticDictionary(id);
  translateStaticPage(document, dictionary);
  document.documentElement.lang = id;
  document.documentElement.setAttribute("data-locale", id);
  return id;
}

if (typeof document !== "undefined" && document.querySelector("[data-i18n-auto]")) {
  void bootStaticPage();
}
