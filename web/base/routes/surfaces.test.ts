import { describe, expect, it } from "vitest";
import { parseRoute } from "./routeState";
import { isEmbeddedSurface, isHostedSurface } from "./surfaces";

describe("embedded and hosted surfaces", () => {
  it.each([
    ["/wheelspin", false, {}, false, false],
    ["/wheelspin", true, {}, true, true],
    ["/embed/abc", false, {}, true, true],
    ["/overlay", false, {}, true, true],
    ["/overlay/control", false, {}, false, true],
    ["/live/abcd", false, {}, false, true],
    ["/live/abcd", false, { hostingLiveCode: "ABCD" }, false, false],
  ])("%s framed=%s %o", (path, framed, context, embedded, hosted) => {
    const route = parseRoute(path);
    expect(isEmbeddedSurface(route, framed)).toBe(embedded);
    expect(isHostedSurface(route, framed, context)).toBe(hosted);
  });
});
