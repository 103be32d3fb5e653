import {
  DEFAULT_LOCALE,
  LOCALE_STORAGE_KEY,
  LOCALES,
  segmentTable,
} from "../../base/i18n/catalogue.ts";

export interface HeadBootConfig {
  /** Accepted address segment → language id. */
  readonly segments: Readonly<Record<string, string>>;
  readonly rtl: readonly string[];
  readonly fallback: string;
  readonly localeKey: string;
  readonly themeKey: string;
  readonly themeColours: Readonly<Record<"dark" | "light", string>>;
}

/**
 * Runs in the page head before any style: marks the root with the language and the theme so the
 * first paint is right. Self-contained, because it is inlined as source text.
 */
export function headBoot(config: HeadBootConfig): void {
  const root = document.documentElement;
  const first = (window.location.pathname.split("/")[1] || "").toLowerCase();
  let locale = Object.prototype.hasOwnProperty.call(config.segments, first)
    ? config.segments[first]
    : undefined;
  let theme = "light";
  try {
    if (!locale) locale = window.localStorage.getItem(config.localeKey) || undefined;
    if (window.localStorage.getItem(config.themeKey) === "dark") theme = "dark";
  } catch {
    // Storage unavailable: address language or the default, light theme.
  }
  const known = Object.keys(config.segments).map((segment) => config.segments[segment]);
  if (!locale || known.indexOf(locale) < 0) locale = config.fallback;
  root.lang = locale;
  root.dir = "ltr";
  root.setAttribute("data-locale", locale);
  root.setAttribute("data-script", config.rtl.indexOf(locale) >= 0 ? "rtl" : "ltr");
  root.setAttribute("data-theme", theme);
  const meta = document.querySelector('meta[name="theme-color"]');
  if (meta) meta.setAttribute("content", config.themeColours[theme === "dark" ? "dark" : "light"]);
}

export function headBootConfig(): HeadBootConfig {
  return {
    segments: segmentTable(),
    rtl: LOCALES.filter((meta) => meta.script === "rtl").map((meta) => meta.id),
    fallback: DEFAULT_LOCALE,
    localeKey: LOCALE_STORAGE_KEY,
    themeKey: "turnaki:theme",
    themeColours: { dark: "#060608", light: "#151854" },
  };
}

/** The inline script text for index.html. */
export function headScriptSource(): string {
  return `(${headBoot.toString()})(${JSON.stringify(headBootConfig())});`;
}
