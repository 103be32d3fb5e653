import type { RouteState } from "./routeState";

export type StudioPage =
  | "embed"
  | "verify"
  | "overlayControl"
  | "overlayView"
  | "sharedLink"
  | "localShare"
  | "library"
  | "liveViewer"
  | "authCallback"
  | "profile"
  | "templates"
  | "shareManager"
  | "stats"
  | "account"
  | "teams"
  | "spinSheet"
  | "wheel";

export interface SelectionContext {
  /** The code of the live room this user hosts, if any. */
  readonly hostingLiveCode?: string;
  /** A password-recovery session is waiting to be finished. */
  readonly recoveryInProgress?: boolean;
}

/** The studio page for a non-home route: the first matching test wins. */
export function selectStudioPage(route: RouteState, context: SelectionContext = {}): StudioPage {
  if (route.embedId !== undefined) return "embed";
  if (route.fairness) return "verify";
  if (route.overlay === "control") return "overlayControl";
  if (route.overlay === "view") return "overlayView";
  if (route.shareId !== undefined) return "sharedLink";
  if (route.localShare) return "localShare";
  if (route.auth === "library") return "library";
  if (
    route.liveCode !== undefined &&
    route.liveCode.toUpperCase() !== context.hostingLiveCode?.toUpperCase()
  ) {
    return "liveViewer";
  }
  if (route.auth === "callback" || context.recoveryInProgress) return "authCallback";
  if (route.profileUsername !== undefined || route.auth === "profile") return "profile";
  if (route.auth === "templates") return "templates";
  if (route.auth === "shares") return "shareManager";
  if (route.stats) return "stats";
  if (route.auth !== undefined) return "account";
  if (route.mode === "teams") return "teams";
  if (route.mode === "spinSheet") return "spinSheet";
  return "wheel";
}
