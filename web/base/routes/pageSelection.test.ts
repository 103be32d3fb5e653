import { describe, expect, it } from "vitest";
import { selectStudioPage, type SelectionContext, type StudioPage } from "./pageSelection";
import { parseRoute } from "./routeState";

describe("studio page selection", () => {
  const cases: ReadonlyArray<readonly [string, string, SelectionContext, StudioPage]> = [
    ["/embed/x", "", {}, "embed"],
    ["/verify", "", {}, "verify"],
    ["/overlay/control", "", {}, "overlayControl"],
    ["/overlay", "", {}, "overlayView"],
    ["/share/abc", "", {}, "sharedLink"],
    ["/share/wheel", "?data=e30", {}, "localShare"],
    ["/library", "", {}, "library"],
    ["/live/abcd", "", {}, "liveViewer"],
    ["/live/abcd", "", { hostingLiveCode: "XYZW" }, "liveViewer"],
    // The host of a room opening their own room's address stays in their studio.
    ["/live/abcd", "", { hostingLiveCode: "ABCD" }, "wheel"],
    ["/auth/callback", "", {}, "authCallback"],
    ["/login", "", { recoveryInProgress: true }, "authCallback"],
    ["/u/amy", "", {}, "profile"],
    ["/profile", "", {}, "profile"],
    ["/templates", "", {}, "templates"],
    ["/shares", "", {}, "shareManager"],
    ["/stats", "", {}, "stats"],
    ["/login", "", {}, "account"],
    ["/profile/edit", "", {}, "account"],
    ["/forgot-password", "", {}, "account"],
    ["/teams", "", {}, "teams"],
    ["/spinsheet", "", {}, "spinSheet"],
    ["/wheelspin", "", {}, "wheel"],
    ["/slots", "", {}, "wheel"],
  ];

  it.each(cases)("%s%s %o → %s", (path, search, context, page) => {
    expect(selectStudioPage(parseRoute(path, search), context)).toBe(page);
  });
});
