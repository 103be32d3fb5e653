import { useSyncExternalStore } from "react";
import { create } from "zustand";
import { currentLocale } from "../i18n/current";
import { addressSegmentsEnabled, localisedPath } from "../i18n/segments";
import { isDesktopHost } from "../host";
import { parseRoute, type RouteState } from "./routeState";

export const NAVIGATION_EVENT = "turnaki:navigation";

export type LeaveGuard = (target: string, proceed: () => void, stay: () => void) => void;

interface NavigationState {
  /** True while a spin runs: the rail ignores other items. */
  readonly navLocked: boolean;
  /** Decides whether a navigation may leave the page (set while hosting a live room). */
  readonly leaveGuard: LeaveGuard | undefined;
  readonly navigate: (path: string) => void;
  readonly settingsOpen: boolean;
  setNavLocked(locked: boolean): void;
  setLeaveGuard(guard: LeaveGuard | undefined): void;
  setSettingsOpen(open: boolean): void;
}

export const useNavigation = create<NavigationState>()((set) => ({
  navLocked: false,
  leaveGuard: undefined,
  // Until the shell starts, navigation is a plain page load.
  navigate: (path) => window.location.assign(path),
  settingsOpen: false,
  setNavLocked: (navLocked) => set({ navLocked }),
  setLeaveGuard: (leaveGuard) => set({ leaveGuard }),
  setSettingsOpen: (settingsOpen) => set({ settingsOpen }),
}));

/** Whether this page's addresses carry a language segment. */
export function segmentsInAddress(): boolean {
  return addressSegmentsEnabled(window.location.protocol, isDesktopHost);
}

/** The address pushed for an in-app path: localised on the web site, as is in the desktop host. */
export function addressFor(path: string): string {
  return segmentsInAddress() ? localisedPath(path, currentLocale()) : path;
}

function navigateInApp(path: string): void {
  const go = () => {
    window.history.pushState(null, "", addressFor(path));
    window.dispatchEvent(new Event(NAVIGATION_EVENT));
  };
  const guard = useNavigation.getState().leaveGuard;
  if (guard) guard(path, go, () => undefined);
  else go();
}

/** Replaces the full-page navigation with in-app navigation; called once at start. */
export function installInAppNavigation(): void {
  useNavigation.setState({ navigate: navigateInApp });
}

/** Shorthand for the current navigation function. */
export function navigate(path: string): void {
  useNavigation.getState().navigate(path);
}

function subscribeToAddress(listener: () => void): () => void {
  window.addEventListener(NAVIGATION_EVENT, listener);
  window.addEventListener("popstate", listener);
  return () => {
    window.removeEventListener(NAVIGATION_EVENT, listener);
    window.removeEventListener("popstate", listener);
  };
}

let lastAddress = "";
let lastRoute: RouteState = parseRoute("/");

function currentRoute(): RouteState {
  const address = window.location.pathname + window.location.search;
  if (address !== lastAddress) {
    lastAddress = address;
    lastRoute = parseRoute(window.location.pathname, window.location.search);
  }
  return lastRoute;
}

/** The route of the current address, re-parsed after every navigation and history move. */
export function useRoute(): RouteState {
  return useSyncExternalStore(subscribeToAddress, currentRoute, currentRoute);
}

/** Hands a click on an in-app link to navigate(); modified or non-primary clicks stay the browser's. */
export function followInApp(event: React.MouseEvent<HTMLAnchorElement>, path: string): boolean {
  if (
    event.defaultPrevented ||
    event.button !== 0 ||
    event.metaKey ||
    event.ctrlKey ||
    event.shiftKey ||
    event.altKey
  ) {
    return false;
  }
  event.preventDefault();
  navigate(path);
  return true;
}
