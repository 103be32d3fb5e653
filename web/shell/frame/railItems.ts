import { type RouteState } from "../../base";

export type RailKey =
  "home" | "wheel" | "slots" | "sheet" | "teams" | "templates" | "library" | "account";

export interface RailItem {
  readonly key: RailKey;
  readonly labelKey: string;
  readonly target: string;
  readonly placement: "bottomOnly" | "tools" | "more";
}

export const RAIL_ITEMS: readonly RailItem[] = [
  { key: "home", labelKey: "studio.home", target: "/", placement: "bottomOnly" },
  { key: "wheel", labelKey: "menu.wheel", target: "/wheelspin", placement: "tools" },
  { key: "slots", labelKey: "menu.slots", target: "/slots", placement: "tools" },
  { key: "sheet", labelKey: "menu.spinSheet", target: "/spinsheet", placement: "tools" },
  { key: "teams", labelKey: "menu.teams", target: "/teams", placement: "tools" },
  { key: "templates", labelKey: "menu.templates", target: "/templates", placement: "more" },
  { key: "library", labelKey: "common.library", target: "/library", placement: "more" },
];

/** The rail's current item: "hidden" for surfaces without the rail, undefined for none. */
export function currentRailItem(route: RouteState): RailKey | "hidden" | undefined {
  if (
    route.embedId !== undefined ||
    route.overlay !== undefined ||
    route.shareId !== undefined ||
    route.localShare ||
    route.liveCode !== undefined ||
    route.auth === "callback"
  ) {
    return "hidden";
  }
  if (route.auth === "templates") return "templates";
  if (route.auth === "library" || route.auth === "shares") return "library";
  if (
    route.auth === "login" ||
    route.auth === "register" ||
    route.auth === "forgot-password" ||
    route.auth === "profile-edit"
  ) {
    return "account";
  }
  if (
    route.auth !== undefined ||
    route.stats ||
    route.fairness ||
    route.profileUsername !== undefined
  ) {
    return undefined;
  }
  switch (route.mode) {
    case "wheel":
      return "wheel";
    case "slots":
      return "slots";
    case "spinSheet":
      return "sheet";
    case "teams":
      return "teams";
    default:
      return "home";
  }
}
