import type { CallbackParams } from "../session/callbackParams";

export type CallbackMode = "error" | "set-password" | "email-changed" | "reauth" | "signed-in";

export function callbackMode(params: CallbackParams, recovery: boolean): CallbackMode {
  if (params.error !== undefined) return "error";
  if (params.type === "recovery" || params.type === "invite" || recovery) return "set-password";
  if (params.type === "email_change") return "email-changed";
  if (params.type === "reauthentication") return "reauth";
  return "signed-in";
}

/** The error page's text: an expired link, or any other broken one. */
export function linkProblemKey(params: CallbackParams): string {
  return params.errorCode === "otp_expired" ? "auth.linkExpired" : "auth.linkInvalid";
}
