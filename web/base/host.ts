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

interface HostBridge {
  invoke(command: string, args: unknown): Promise<unknown>;
}

/**
 * Opens an address outside the page: inside the desktop host with its link opener (the system
 * browser), elsewhere, or when the opener fails, in a new browsing context.
 */
export function openOutside(address: string): void {
  const fallback = () => void window.open(address, "_blank", "noopener,noreferrer");
  const bridge = (window as unknown as Record<string, HostBridge | undefined>)[BRIDGE_GLOBAL];
  if (!bridge) return fallback();
  bridge.invoke(identity.openUrlCommand, { url: address }).catch(fallback);
}
