import { describe, expect, it } from "vitest";
import { isHomeRoute, parseRoute, type RouteState } from "./routeState";

describe("parseRoute", () => {
  const cases: ReadonlyArray<readonly [string, string, Partial<RouteState>]> = [
    ["/", "", {}],
    ["/embed/abc", "", { embedId: "abc" }],
    ["/embed/a%20b", "", { embedId: "a b" }],
    ["/embed/a/b", "", {}],
    ["/share/wheel", "?data=xyz", { localShare: true }],
    ["/s/slots", "?data=1", { localShare: true }],
    ["/share/wheel", "", { shareId: "wheel" }],
    ["/s/Ab12", "", { shareId: "Ab12" }],
    ["/share/%E0%A4%A", "", { shareId: "%E0%A4%A" }],
    ["/login", "", { auth: "login" }],
    ["/sign-in", "", { auth: "login" }],
    ["/signup", "", { auth: "register" }],
    ["/reset-password", "", { auth: "forgot-password" }],
    ["/auth", "", { auth: "callback" }],
    ["/auth/v1/callback", "", { auth: "callback" }],
    ["/live/abc123", "", { liveCode: "abc123" }],
    ["/u/amy", "", { profileUsername: "amy" }],
    ["/account/edit", "", { auth: "profile-edit" }],
    ["/account", "", { auth: "profile" }],
    ["/cloud-library", "", { auth: "library" }],
    ["/template-gallery", "", { auth: "templates" }],
    ["/share-links", "", { auth: "shares" }],
    ["/stats", "", { stats: true }],
    ["/verify", "", { fairness: true }],
    ["/overlay", "", { overlay: "view" }],
    ["/overlay/anything", "", { overlay: "view" }],
    ["/overlay/control", "", { overlay: "control" }],
    ["/overlay", "?panel=1", { overlay: "control" }],
    ["/wheelspin", "", { mode: "wheel" }],
    ["/wheelspin/", "", { mode: "wheel" }],
    ["/fr/wheelspin", "", { mode: "wheel" }],
    ["/FR-fr/spin", "", { mode: "wheel" }],
    ["/zh-hans/slot", "", { mode: "slots" }],
    ["/sheets", "", { mode: "spinSheet" }],
    ["/classroom", "", { mode: "teams" }],
    ["/picker", "", { mode: "teams" }],
    ["/de", "", {}],
    ["/team-picker", "", {}],
    ["/settings", "", {}],
    ["/no/such/page", "", {}],
  ];

  it.each(cases)("%s%s", (path, search, expected) => {
    expect(parseRoute(path, search)).toEqual({
      mode: "menu",
      stats: false,
      localShare: false,
      fairness: false,
      ...expected,
    });
  });

  it("knows the home route", () => {
    expect(isHomeRoute(parseRoute("/en-gb"))).toBe(true);
    expect(isHomeRoute(parseRoute("/stats"))).toBe(false);
    expect(isHomeRoute(parseRoute("/teams"))).toBe(false);
  });
});
