import { t } from "../../base";

/** The translation table's rows, first match wins; `offline` rows also match a browser offline. */
const RULES: ReadonlyArray<readonly [string, (message: string) => boolean]> = [
  [
    "auth.errorExists",
    (m) =>
      m.includes("already registered") ||
      m.includes("user already exists") ||
      m.includes("already been registered"),
  ],
  ["auth.errorCredentials", (m) => m.includes("invalid login credentials")],
  [
    "auth.errorConfirmEmail",
    (m) => m.includes("email not confirmed") || m.includes("confirm your email"),
  ],
  ["auth.errorRateLimit", (m) => m.includes("rate limit") || m.includes("too many requests")],
  [
    "auth.errorOffline",
    (m) => m.includes("failed to fetch") || m.includes("networkerror") || m.includes("load failed"),
  ],
  [
    "auth.errorPasswordLength",
    (m) =>
      m.includes("password") &&
      (m.includes("6") || m.includes("characters") || m.includes("length")),
  ],
  ["auth.errorInvalidEmail", (m) => m.includes("invalid email")],
];

function field(error: unknown, name: string): string | undefined {
  if (!error || typeof error !== "object") return undefined;
  const value = (error as Record<string, unknown>)[name];
  return typeof value === "string" && value.trim() !== "" ? value : undefined;
}

/** The text of an account error: its own message, `error_description` or `error`. */
function ownText(error: unknown): string | undefined {
  if (typeof error === "string") return error.trim() || undefined;
  return field(error, "message") ?? field(error, "error_description") ?? field(error, "error");
}

/** The key of the message to show for an error, or undefined to show the error's own text. */
export function authErrorKey(error: unknown, online: boolean): string | undefined {
  const message = (ownText(error) ?? "").toLowerCase();
  for (const [key, matches] of RULES) {
    if (key === "auth.errorOffline" && !online) return key;
    if (matches(message)) return key;
  }
  return ownText(error) === undefined ? "auth.errorGeneric" : undefined;
}

/** What the user reads for a failed account action. */
export function authErrorText(
  error: unknown,
  online: boolean = typeof navigator === "undefined" || navigator.onLine,
): string {
  const key = authErrorKey(error, online);
  return key ? t(key) : (ownText(error) ?? t("auth.errorGeneric"));
}
