import { LOCALE_COOKIE, LOCALE_STORAGE_KEY, localeMeta } from "./catalogue";

const ONE_YEAR_SECONDS = 31_536_000;

/** Marks the root element with the language; the layout direction stays left-to-right. */
export function applyRootLanguage(id: string, root: HTMLElement = document.documentElement): void {
  root.lang = id;
  root.dir = "ltr";
  root.dataset.locale = id;
  root.dataset.script = localeMeta(id).script;
}

/** Remembers the language: storage key, cookie (read by the site's servers) and root attributes. */
export function persistLocale(id: string): void {
  try {
    window.localStorage.setItem(LOCALE_STORAGE_KEY, id);
  } catch {
    // Storage may be disabled; the cookie below is tried on its own.
  }
  try {
    document.cookie = `${LOCALE_COOKIE}=${encodeURIComponent(id)}; Path=/; Max-Age=${ONE_YEAR_SECONDS}; SameSite=Lax; Secure`;
  } catch {
    // Some origins refuse cookies.
  }
  applyRootLanguage(id);
}
