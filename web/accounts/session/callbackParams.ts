export type CallbackType =
  "signup" | "email" | "magiclink" | "recovery" | "invite" | "email_change" | "reauthentication";

const TYPES: ReadonlySet<string> = new Set<CallbackType>([
  "signup",
  "email",
  "magiclink",
  "recovery",
  "invite",
  "email_change",
  "reauthentication",
]);

/** What an e-mailed or Google link brought back, read once when the application starts. */
export interface CallbackParams {
  readonly type?: CallbackType;
  readonly error?: string;
  readonly errorCode?: string;
  readonly errorDescription?: string;
  readonly hasToken: boolean;
}

/** Reads the fragment when it carries parameters, else the query. */
export function readCallbackParams(address: Pick<Location, "hash" | "search">): CallbackParams {
  const fragment = new URLSearchParams(address.hash.replace(/^#/, ""));
  const query = new URLSearchParams(address.search);
  const fragmentHasParams = [
    "type",
    "error",
    "error_code",
    "error_description",
    "access_token",
  ].some((name) => fragment.has(name));
  const source = fragmentHasParams ? fragment : query;
  const get = (name: string) => {
    const value = source.get(name);
    return value === null || value === "" ? undefined : value;
  };
  const type = get("type");
  // URLSearchParams already reads "+" as a space; a description taken raw would not be.
  const description = get("error_description")?.replace(/\+/g, " ");
  return {
    type: type !== undefined && TYPES.has(type) ? (type as CallbackType) : undefined,
    error: get("error"),
    errorCode: get("error_code"),
    errorDescription: description,
    hasToken: fragment.has("access_token") || query.has("code") || query.has("token_hash"),
  };
}

let atStart: CallbackParams | undefined;

/** The parameters of the address the application started on. */
export function startCallbackParams(): CallbackParams {
  atStart ??=
    typeof window === "undefined"
      ? { hasToken: false }
      : readCallbackParams({ hash: window.location.hash, search: window.location.search });
  return atStart;
}
