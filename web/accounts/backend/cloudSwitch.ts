/** The English text the local refusal carries; the interface shows `auth.cloudOff`. */
export const CLOUD_OFF_MESSAGE =
  "Accounts are switched off on this preview. Keep using Turnaki on this device.";

const GUARDED_PATHS = [
  "/rest/v1/",
  "/auth/v1/",
  "/storage/v1/",
  "/functions/v1/",
  "/realtime/v1/api",
  "/graphql/v1",
];
const READ_METHODS = new Set(["GET", "HEAD", "OPTIONS"]);

/** Whether the cloud switch answers this request locally instead of sending it. */
export function refusedWhileCloudOff(method: string, url: string): boolean {
  if (READ_METHODS.has(method.toUpperCase())) return false;
  let path: string;
  try {
    path = new URL(url, "http://localhost").pathname;
  } catch {
    return false;
  }
  if (path.includes("/auth/v1/logout")) return false;
  // Opening a share link only reads, though it is a procedure call.
  if (/\/rest\/v1\/rpc\/get_share_link\/?$/.test(path)) return false;
  return GUARDED_PATHS.some((guarded) => path.includes(guarded));
}

function requestMethod(input: RequestInfo | URL, init?: RequestInit): string {
  if (init?.method) return init.method;
  if (typeof Request !== "undefined" && input instanceof Request) return input.method;
  return "GET";
}

function requestUrl(input: RequestInfo | URL): string {
  if (typeof input === "string") return input;
  if (input instanceof URL) return input.href;
  return input.url;
}

/** A fetch that, with the cloud switch off, answers writes locally with 403 `cloud_mode_off`. */
export function cloudSwitchFetch(cloudOn: boolean, inner: typeof fetch = fetch): typeof fetch {
  if (cloudOn) return (input, init) => inner(input, init);
  return async (input, init) => {
    if (refusedWhileCloudOff(requestMethod(input, init), requestUrl(input))) {
      return new Response(JSON.stringify({ message: CLOUD_OFF_MESSAGE, code: "cloud_mode_off" }), {
        status: 403,
        headers: { "Content-Type": "application/json" },
      });
    }
    return inner(input, init);
  };
}
