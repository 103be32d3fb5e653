export const THEME_KEY = "turnaki:theme";
export const THEME_EVENT = "turnaki:theme-change";
export type Theme = "dark" | "light";

const THEME_COLOURS: Readonly<Record<Theme, string>> = { dark: "#060608", light: "#151854" };

export function readTheme(): Theme {
  try {
    return window.localStorage.getItem(THEME_KEY) === "dark" ? "dark" : "light";
  } catch {
    return "light";
  }
}

/** Marks the root element and the theme-colour meta element with the stored theme. */
export function applyTheme(theme: Theme = readTheme()): void {
  document.documentElement.dataset.theme = theme;
  let meta = document.querySelector<HTMLMetaElement>('meta[name="theme-color"]');
  if (!meta) {
    meta = document.createElement("meta");
    meta.name = "theme-color";
    document.head.append(meta);
  }
  meta.content = THEME_COLOURS[theme];
}

/** Stores the theme, applies it and tells this window's followers; a failed write still applies. */
export function setTheme(theme: Theme): void {
  try {
    window.localStorage.setItem(THEME_KEY, theme);
  } catch {
    // Storage blocked: the theme holds for this page only.
  }
  applyTheme(theme);
  window.dispatchEvent(new Event(THEME_EVENT));
}

/** Follows theme changes made in other windows (or storage being cleared). */
export function followStoredTheme(): void {
  window.addEventListener("storage", (event) => {
    if (event.key !== null && event.key !== THEME_KEY) return;
    applyTheme();
    window.dispatchEvent(new Event(THEME_EVENT));
  });
}
