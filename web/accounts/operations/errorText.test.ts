import { describe, expect, it } from "vitest";
import { authErrorKey } from "./errorText";

describe("account error translation", () => {
  // [error, online, key or undefined for "its own text"]
  const cases: ReadonlyArray<readonly [unknown, boolean, string | undefined]> = [
    [{ message: "User already registered" }, true, "auth.errorExists"],
    [
      { message: "A user with this email address has already been registered" },
      true,
      "auth.errorExists",
    ],
    [{ message: "Invalid login credentials" }, true, "auth.errorCredentials"],
    [{ message: "Email not confirmed" }, true, "auth.errorConfirmEmail"],
    [{ message: "Please confirm your email first" }, true, "auth.errorConfirmEmail"],
    [{ message: "Email rate limit exceeded" }, true, "auth.errorRateLimit"],
    [{ message: "Too Many Requests" }, true, "auth.errorRateLimit"],
    [new TypeError("Failed to fetch"), true, "auth.errorOffline"],
    [{ message: "NetworkError when attempting to fetch resource." }, true, "auth.errorOffline"],
    [{ message: "Load failed" }, true, "auth.errorOffline"],
    [{ message: "Something odd" }, false, "auth.errorOffline"],
    // First match wins: the credentials row comes before the offline row.
    [{ message: "Invalid login credentials" }, false, "auth.errorCredentials"],
    [{ message: "Password should be at least 6 characters." }, true, "auth.errorPasswordLength"],
    [{ message: "Password length is wrong" }, true, "auth.errorPasswordLength"],
    [
      { message: "Unable to validate email address: invalid email" },
      true,
      "auth.errorInvalidEmail",
    ],
    [{ error_description: "Invalid login credentials" }, true, "auth.errorCredentials"],
    [{ message: "Database exploded" }, true, undefined],
    [{ error: "Token has expired" }, true, undefined],
    [{}, true, "auth.errorGeneric"],
    [null, true, "auth.errorGeneric"],
    ["", true, "auth.errorGeneric"],
  ];
  it.each(cases)("%j (online %s) → %s", (error, online, key) => {
    expect(authErrorKey(error, online)).toBe(key);
  });
});
