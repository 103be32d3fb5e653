import { stripLanguageSegment } from "../i18n/segments";

export type ToolMode = "menu" | "wheel" | "slots" | "spinSheet" | "teams";
export type AuthPage =
  | "login"
  | "register"
  | "forgot-password"
  | "callback"
  | "profile-edit"
  | "profile"
  | "library"
  | "templates"
  | "shares";

/** The parsed location; recomputed from the address on every navigation, never stored. */
export interface RouteState {
  readonly mode: ToolMode;
  readonly auth?: AuthPage;
  readonly stats: boolean;
  readonly shareId?: string;
  readonly localShare: boolean;
  readonly embedId?: string;
  readonly liveCode?: string;
  readonly profileUsername?: string;
  readonly fairness: boolean;
  readonly overlay?: "view" | "control";
}

export const TOOL_PATHS: Readonly<Record<ToolMode, string>> = {
  menu: "/",
  wheel: "/wheelspin",
  slots: "/slots",
  spinSheet: "/spinsheet",
  teams: "/teams",
};

const HOME: RouteState = { mode: "menu", stats: false, localShare: false, fairness: false };

const EXACT: ReadonlyArray<readonly [readonly string[], Partial<RouteState>]> = [
  [["/login", "/signin", "/sign-in"], { auth: "login" }],
  [["/register", "/signup", "/sign-up"], { auth: "register" }],
  [["/forgot-password", "/reset-password"], { auth: "forgot-password" }],
  [["/auth/callback", "/auth/confirm", "/auth", "/auth/v1/callback"], { auth: "callback" }],
];

const EXACT_AFTER_PROFILE: ReadonlyArray<readonly [readonly string[], Partial<RouteState>]> = [
  [["/profile/edit", "/account/edit"], { auth: "profile-edit" }],
  [["/profile", "/account"], { auth: "profile" }],
  [["/library", "/cloud-library"], { auth: "library" }],
  [["/templates", "/template-gallery"], { auth: "templates" }],
  [["/shares", "/share-links"], { auth: "shares" }],
  [["/stats"], { stats: true }],
  [["/verify"], { fairness: true }],
];

const TOOLS: ReadonlyArray<readonly [readonly string[], ToolMode]> = [
  [["/wheelspin", "/wheel-spin", "/wheel", "/spin"], "wheel"],
  [["/slots", "/slot"], "slots"],
  [["/spinsheet", "/spin-sheet", "/sheet", "/sheets"], "spinSheet"],
  [["/classroom", "/teams", "/picker"], "teams"],
];

function decodeSegment(raw: string): string {
  try {
    return decodeURIComponent(raw);
  } catch {
    return raw;
  }
}

/** The one segment after `prefix` ("/live/" → code), decoded; undefined unless exactly one. */
function oneSegment(path: string, prefix: string): string | undefined {
  if (!path.startsWith(prefix)) return undefined;
  const rest = path.slice(prefix.length);
  return rest !== "" && !rest.includes("/") ? decodeSegment(rest) : undefined;
}

/** The application path of an address: language segment and trailing slashes removed. */
export function routePath(pathname: string): string {
  const { path } = stripLanguageSegment(pathname);
  return path.replace(/\/+$/, "") || "/";
}

export function parseRoute(pathname: string, search = ""): RouteState {
  const path = routePath(pathname);
  const query = new URLSearchParams(search);
  const route = (fields: Partial<RouteState>): RouteState => ({ ...HOME, ...fields });

  const embedId = oneSegment(path, "/embed/");
  if (embedId !== undefined) return route({ embedId });
  const shareId = oneSegment(path, "/share/") ?? oneSegment(path, "/s/");
  if (shareId !== undefined) {
    return (shareId === "wheel" || shareId === "slots") && query.has("data")
      ? route({ localShare: true })
      : route({ shareId });
  }
  for (const [paths, fields] of EXACT) if (paths.includes(path)) return route(fields);
  const liveCode = oneSegment(path, "/live/");
  if (liveCode !== undefined) return route({ liveCode });
  const profileUsername = oneSegment(path, "/u/");
  if (profileUsername !== undefined) return route({ profileUsername });
  for (const [paths, fields] of EXACT_AFTER_PROFILE) if (paths.includes(path)) return route(fields);
  if (path === "/overlay" || path.startsWith("/overlay/")) {
    const control = path.endsWith("/control") || query.has("panel");
    return route({ overlay: control ? "control" : "view" });
  }
  for (const [paths, mode] of TOOLS) if (paths.includes(path)) return route({ mode });
  return HOME;
}

export function isHomeRoute(route: RouteState): boolean {
  return (
    route.mode === "menu" &&
    route.auth === undefined &&
    !route.stats &&
    route.shareId === undefined &&
    !route.localShare &&
    route.embedId === undefined &&
    route.liveCode === undefined &&
    route.profileUsername === undefined &&
    !route.fairness &&
    route.overlay === undefined
  );
}
