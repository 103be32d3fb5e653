import { isHomeRoute, type RouteState } from "../../base";
import { startCallbackParams } from "./callbackParams";
import { startSession, useSession } from "./sessionStore";
import { browserStorage, hasStoredSession } from "./storedSession";

/** Routes whose pages need to know the user at once. */
export function routeNeedsSession(route: RouteState): boolean {
  return (
    route.auth !== undefined ||
    route.stats ||
    route.shareId !== undefined ||
    route.profileUsername !== undefined ||
    route.liveCode !== undefined ||
    route.embedId !== undefined
  );
}

let idleScheduled = false;

/**
 * Starts following the session when the route needs it, a link brought a token or an error
 * back (a recovery link may open any route), or this device holds a session. On the home page a
 * stored session alone waits for an idle moment, so the first paint does not pay for the client.
 */
export function trackSession(route: RouteState): void {
  if (useSession.getState().status !== "idle") return;
  const link = startCallbackParams();
  if (routeNeedsSession(route) || link.hasToken || link.error !== undefined) {
    void startSession();
    return;
  }
  if (!hasStoredSession(browserStorage())) return;
  if (!isHomeRoute(route)) {
    void startSession();
    return;
  }
  if (idleScheduled) return;
  idleScheduled = true;
  const start = () => void startSession();
  if (typeof window.requestIdleCallback === "function") {
    window.requestIdleCallback(start, { timeout: 2200 });
  } else {
    setTimeout(start, 1800);
  }
}
