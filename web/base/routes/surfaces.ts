import { selectStudioPage, type SelectionContext } from "./pageSelection";
import type { RouteState } from "./routeState";

/** Whether this page runs inside a frame; a check that throws means a foreign parent. */
export function inFrame(): boolean {
  try {
    return window.self !== window.top;
  } catch {
    return true;
  }
}

/** Embedded surfaces (frames, embedded wheels, the overlay view) show no banners. */
export function isEmbeddedSurface(route: RouteState, framed: boolean): boolean {
  return framed || route.embedId !== undefined || route.overlay === "view";
}

/** Hosted surfaces (embedded ones, the overlay panel, live viewers) never show the release splash. */
export function isHostedSurface(
  route: RouteState,
  framed: boolean,
  context: SelectionContext = {},
): boolean {
  return (
    isEmbeddedSurface(route, framed) ||
    route.overlay === "control" ||
    (route.liveCode !== undefined && selectStudioPage(route, context) === "liveViewer")
  );
}
