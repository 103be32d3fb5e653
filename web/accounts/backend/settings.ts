import { PUBLIC_SITE_ORIGIN } from "../../base";

/** The hosted backend's build settings: its address, public key and the cloud switch. */
export interface BackendSettings {
  readonly url: string;
  readonly anonKey: string;
  /** The cloud switch: off in preview builds, where accounts and cloud writes are refused. */
  readonly cloudOn: boolean;
}

type Env = Readonly<Record<string, string | boolean | undefined>>;

export function readBackendSettings(env: Env): BackendSettings {
  const text = (name: string) => {
    const value = env[name];
    return typeof value === "string" ? value.trim() : "";
  };
  const mode = text("VITE_CLOUD_MODE").toLowerCase();
  return {
    url: text("VITE_BACKEND_URL").replace(/\/+$/, ""),
    anonKey: text("VITE_BACKEND_ANON_KEY"),
    cloudOn: mode !== "off",
  };
}

export const BACKEND_SETTINGS: BackendSettings = readBackendSettings(
  import.meta.env as unknown as Env,
);

/** The backend's address and public key are both set. */
export function isSupabaseConfigured(settings: BackendSettings = BACKEND_SETTINGS): boolean {
  return settings.url !== "" && settings.anonKey !== "";
}

export function isCloudOn(settings: BackendSettings = BACKEND_SETTINGS): boolean {
  return settings.cloudOn;
}

export function isGoogleAuthEnabled(settings: BackendSettings = BACKEND_SETTINGS): boolean {
  return isSupabaseConfigured(settings) && settings.cloudOn;
}

/**
 * The page's own origin. Built from scheme and host because a custom scheme (the desktop
 * program's private origin) reports an opaque `origin` in some engines.
 */
export function pageOrigin(location: Pick<Location, "protocol" | "host"> = window.location) {
  return `${location.protocol}//${location.host}`;
}

/** Where e-mailed and Google links return: inside the desktop window, its private origin. */
export function authRedirectTo(location?: Pick<Location, "protocol" | "host">): string {
  return `${pageOrigin(location)}/auth/callback`;
}

/**
 * Where e-mailed links return. Mail is read in the system's browser, which cannot open the desktop
 * program's private origin, so from the desktop program they return to the public web site.
 */
export function mailRedirectTo(
  desktop: boolean,
  location?: Pick<Location, "protocol" | "host">,
  publicOrigin: string = PUBLIC_SITE_ORIGIN,
): string {
  return desktop ? `${publicOrigin}/auth/callback` : authRedirectTo(location);
}

/**
 * The account-deletion endpoint: the backend that holds the account serves it, on the web site
 * and in the desktop program alike, so an account is never sent to another deployment to delete.
 */
export function deleteAccountEndpoint(settings: BackendSettings = BACKEND_SETTINGS): string {
  return `${settings.url}/api/delete-account`;
}
