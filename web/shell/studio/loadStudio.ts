import { lazy } from "react";

type StudioModule = typeof import("./Studio");

let pending: Promise<StudioModule> | undefined;

/** Requests the studio module (once); the home page warms it up ahead of a click. */
export function warmStudio(): Promise<StudioModule> {
  pending ??= import("./Studio").then(
    // No module means recovery is already reloading the page: wait for it.
    (module: StudioModule | undefined) => module ?? new Promise<StudioModule>(() => undefined),
    (error: unknown) => {
      pending = undefined;
      throw error;
    },
  );
  return pending;
}

export const LazyStudio = lazy(() => warmStudio().then((module) => ({ default: module.Studio })));
