import { lazy } from "react";
import { pageOverflow } from "../../library";

type HomeModule = typeof import("./HomePage");

// Kept apart from the handlers below so the loader's own failure handling sees the bare import.
const importHome = (): Promise<HomeModule | undefined> => import("./HomePage");

let pending: Promise<HomeModule> | undefined;

/** Requests the home page module once; start-up asks for it before React renders anything. */
export function warmHome(): Promise<HomeModule> {
  // Recent work may be kept in IndexedDB: read back before the page lists it.
  pending ??= pageOverflow()
    .ready()
    .then(importHome)
    .then(
      // No module means recovery is already reloading the page: wait for it.
      (module) => module ?? new Promise<HomeModule>(() => undefined),
      (error: unknown) => {
        pending = undefined;
        throw error;
      },
    );
  return pending;
}

export const LazyHome = lazy(() => warmHome().then((module) => ({ default: module.HomePage })));
