import identity from "../../identity.json";

export const PRODUCT_NAME = identity.productName;
export const APP_VERSION = identity.version;
export const DESKTOP_HOST_NAME = identity.privateHostName;
export const BRIDGE_GLOBAL = identity.bridgeGlobal;

/** Inside the desktop host: its fixed host name (any scheme) or its command bridge is present. */
export function detectDesktopHost(hostname: string, global: object): boolean {
  return hostname === DESKTOP_HOST_NAME || BRIDGE_GLOBAL in global;
}

/** Computed once at start; switches off what needs the public web site's server. */
export const isDesktopHost: boolean =
  typeof window !== "undefined" && detectDesktopHost(window.location.hostname, window);
