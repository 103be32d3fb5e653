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
 * The account-deletion endpoint: the web site's own, or the public web site's from the desktop
 * program (and any non-http page), which has no server of its own.
 */
export function deleteAccountEndpoint(
  location: Pick<Location, "protocol" | "host"> = window.location,
  desktop: boolean,
  publicOrigin: string = PUBLIC_SITE_ORIGIN,
): string {
  const web = !desktop && (location.protocol === "http:" || location.protocol === "https:");
  return `${web ? pageOrigin(location) : publicOrigin}/api/delete-account`;
}
