import { describe, expect, it } from "vitest";
import { canonicalPath, isApplicationPath } from "./catalogue";

describe("navigation catalogue", () => {
  it.each([
    ["/wheel", "/wheelspin", true],
    ["/de/team-picker", "/teams", true],
    ["/settings", "/profile", true],
    ["/sign-up", "/register", false],
    ["/reset-password", "/forgot-password", false],
    ["/templates?use=countries", "/templates", true],
    ["/share/abc", "/share/abc", true],
    ["/embed", "/embed", true],
    ["/auth/callback", "/auth/callback", true],
    ["/about", "/about", false],
    ["/guides/run-a-raffle", "/guides/run-a-raffle", false],
    ["/verify", "/verify", false],
  ])("%s → %s (application path: %s)", (address, canonical, application) => {
    expect(canonicalPath(address)).toBe(canonical);
    expect(isApplicationPath(address)).toBe(application);
  });
});
