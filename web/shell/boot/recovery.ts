export const CHUNK_RELOAD_KEY = "turnaki:chunk-reload";
export const UPDATE_AVAILABLE_EVENT = "turnaki:update-available";
/** After this long past the load event a new failure may reload once more. */
export const RELOAD_WINDOW_MS = 4000;

const MODULE_LOAD_MARKERS = [
  "dynamically imported module",
  "importing a module script failed",
  "failed to fetch",
  "chunkloaderror",
  "unable to preload",
  "error loading",
];

export function isModuleLoadError(error: unknown): boolean {
  const message = (error instanceof Error ? error.message : String(error ?? "")).toLowerCase();
  return MODULE_LOAD_MARKERS.some((marker) => message.includes(marker));
}

function sessionStore(): Storage | undefined {
  try {
    return window.sessionStorage;
  } catch {
    return undefined;
  }
}

/** Reloads the page unless this session already did so recently; true when it reloaded. */
export function reloadOnce(): boolean {
  const store = sessionStore();
  try {
    if (!store || store.getItem(CHUNK_RELOAD_KEY) !== null) return false;
    store.setItem(CHUNK_RELOAD_KEY, String(Date.now()));
  } catch {
    return false;
  }
  window.location.reload();
  return true;
}

/** The "Reload" button: a fresh start, allowed to recover once more. */
export function reloadNow(): void {
  try {
    sessionStore()?.removeItem(CHUNK_RELOAD_KEY);
  } catch {
    // Reload anyway.
  }
  window.location.reload();
}

function isDependencyPreload(error: unknown): boolean {
  const message = error instanceof Error ? error.message : String(error ?? "");
  return message.toLowerCase().includes("unable to preload");
}

interface PreloadErrorEvent extends Event {
  payload?: unknown;
}

/** Failed module preloads: reload a hidden page once; offer an update on a visible one. */
export function installModuleLoadRecovery(): void {
  window.addEventListener("vite:preloadError", (event: PreloadErrorEvent) => {
    if (document.visibilityState === "hidden" && reloadOnce()) {
      event.preventDefault();
      return;
    }
    // A dependency that failed to preload is only a lost head start: the loader goes on and
    // imports the module. A module that failed itself goes on to the page's boundary.
    if (isDependencyPreload(event.payload)) event.preventDefault();
    window.dispatchEvent(new Event(UPDATE_AVAILABLE_EVENT));
  });
  const forgetReload = () =>
    window.setTimeout(() => {
      try {
        sessionStore()?.removeItem(CHUNK_RELOAD_KEY);
      } catch {
        // Nothing to forget.
      }
    }, RELOAD_WINDOW_MS);
  if (document.readyState === "complete") forgetReload();
  else window.addEventListener("load", forgetReload, { once: true });
}
