import { lazy } from "react";

// The screens load on first use, so the start-up bundle carries only the session.
export const LazyAccountPage = lazy(() =>
  import("./AccountPage").then((module) => ({ default: module.AccountPage })),
);

export const LazyCallbackPage = lazy(() =>
  import("./CallbackPage").then((module) => ({ default: module.CallbackPage })),
);
