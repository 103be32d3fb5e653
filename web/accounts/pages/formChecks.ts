import { normalizeUsername, validateUsername } from "../profile/username";

export const MIN_NEW_PASSWORD = 8;

/** The key of the first problem with a new password and its confirmation, if any. */
export function newPasswordProblem(password: string, confirm: string): string | undefined {
  if (password.length < MIN_NEW_PASSWORD) return "auth.passwordMin8";
  if (password !== confirm) return "auth.passwordsNoMatch";
  return undefined;
}

/** Sign-up's checks before anything is sent: user name rule, then the password checks. */
export function signUpProblem(fields: {
  username: string;
  password: string;
  confirm: string;
}): string | undefined {
  if (!validateUsername(normalizeUsername(fields.username))) return "auth.usernameRules";
  return newPasswordProblem(fields.password, fields.confirm);
}

/** The heading of the account page, by the precedence the screens share. */
export function accountHeadingKey(
  page: "login" | "register" | "forgot-password" | "profile-edit",
  signedIn: boolean,
  recovery: boolean,
): string {
  if (page === "profile-edit") return recovery ? "auth.setNewPassword" : "profile.title";
  if (signedIn) return "auth.alreadySignedIn";
  if (page === "register") return "auth.createAccount";
  if (page === "forgot-password") return "auth.resetPassword";
  return "auth.signIn";
}
