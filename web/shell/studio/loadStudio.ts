import { lazy } from "react";
import { pageOverflow } from "../../library";

type StudioModule = typeof import("./Studio");

// Kept apart from the handlers below so the loader's own failure handling sees the bare import.
const importStudio = (): Promise<StudioModule | undefined> => import("./Studio");

let pending: Promise<StudioModule> | undefined;

/** Requests the studio module (once); the home page warms it up ahead of a click. */
export function warmStudio(): Promise<StudioModule> {
  // The studio's stores read their keys once, as its modules load: documents kept in IndexedDB
  // are read back first, so no store starts half-loaded.
  pending ??= pageOverflow()
    .ready()
    .then(importStudio)
    .then(
      // No module means recovery is already reloading the page: wait for it.
      (module) => module ?? new Promise<StudioModule>(() => undefined),
      (error: unknown) => {
        pending = undefined;
        throw error;
      },
    );
  return pending;
}

export const LazyStudio = lazy(() => warmStudio().then((module) => ({ default: module.Studio })));
