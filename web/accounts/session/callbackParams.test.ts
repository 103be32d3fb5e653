import { describe, expect, it } from "vitest";
import { readCallbackParams } from "./callbackParams";

describe("callback parameters", () => {
  const cases: ReadonlyArray<readonly [string, string, ReturnType<typeof readCallbackParams>]> = [
    ["#access_token=x&type=recovery", "", { type: "recovery", hasToken: true }],
    ["", "?code=abc&type=signup", { type: "signup", hasToken: true }],
    ["", "?token_hash=abc&type=email_change", { type: "email_change", hasToken: true }],
    ["#type=bogus", "", { hasToken: false }],
    [
      "#error=access_denied&error_code=otp_expired&error_description=Email+link+is+invalid",
      "",
      {
        error: "access_denied",
        errorCode: "otp_expired",
        errorDescription: "Email link is invalid",
        hasToken: false,
      },
    ],
    // The fragment wins when it has parameters; otherwise the query is read.
    ["#type=invite", "?type=signup", { type: "invite", hasToken: false }],
    ["#main", "?error=server_error", { error: "server_error", hasToken: false }],
    ["", "", { hasToken: false }],
  ];
  it.each(cases)("%s %s", (hash, search, expected) => {
    expect(readCallbackParams({ hash, search })).toEqual(expected);
  });
});
