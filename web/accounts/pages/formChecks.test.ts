import { describe, expect, it } from "vitest";
import { accountHeadingKey, signUpProblem } from "./formChecks";

describe("sign-up checks", () => {
  const cases: ReadonlyArray<readonly [string, string, string, string | undefined]> = [
    ["  Amy_B ", "longenough", "longenough", undefined],
    ["am", "longenough", "longenough", "auth.usernameRules"],
    ["a".repeat(21), "longenough", "longenough", "auth.usernameRules"],
    ["amy.b", "longenough", "longenough", "auth.usernameRules"],
    ["amy", "short12", "short12", "auth.passwordMin8"],
    ["amy", "longenough", "longenougH", "auth.passwordsNoMatch"],
    // The user name is checked first.
    ["a b", "x", "y", "auth.usernameRules"],
  ];
  it.each(cases)("%j / %j / %j → %s", (username, password, confirm, key) => {
    expect(signUpProblem({ username, password, confirm })).toBe(key);
  });
});

describe("account page heading", () => {
  const cases = [
    ["profile-edit", true, true, "auth.setNewPassword"],
    ["profile-edit", true, false, "profile.title"],
    ["login", true, false, "auth.alreadySignedIn"],
    ["register", true, false, "auth.alreadySignedIn"],
    ["register", false, false, "auth.createAccount"],
    ["forgot-password", false, false, "auth.resetPassword"],
    ["login", false, false, "auth.signIn"],
  ] as const;
  it.each(cases)("%s signed in %s recovery %s → %s", (page, signedIn, recovery, key) => {
    expect(accountHeadingKey(page, signedIn, recovery)).toBe(key);
  });
});
