import { describe, expect, it } from "vitest";
import type { CallbackParams } from "../session/callbackParams";
import { callbackMode, linkProblemKey } from "./callbackMode";

describe("callback page mode", () => {
  const cases: ReadonlyArray<readonly [CallbackParams, boolean, string]> = [
    [
      { error: "access_denied", errorCode: "otp_expired", type: "recovery", hasToken: false },
      true,
      "error",
    ],
    [{ type: "recovery", hasToken: true }, false, "set-password"],
    [{ type: "invite", hasToken: true }, false, "set-password"],
    [{ type: "signup", hasToken: true }, true, "set-password"],
    [{ type: "email_change", hasToken: true }, false, "email-changed"],
    [{ type: "reauthentication", hasToken: true }, false, "reauth"],
    [{ type: "magiclink", hasToken: true }, false, "signed-in"],
    [{ hasToken: false }, false, "signed-in"],
  ];
  it.each(cases)("%j recovery %s → %s", (params, recovery, mode) => {
    expect(callbackMode(params, recovery)).toBe(mode);
  });

  it("tells an expired link from any other", () => {
    expect(
      linkProblemKey({ error: "access_denied", errorCode: "otp_expired", hasToken: false }),
    ).toBe("auth.linkExpired");
    expect(linkProblemKey({ error: "server_error", hasToken: false })).toBe("auth.linkInvalid");
  });
});
