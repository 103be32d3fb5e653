// The advertising-consent choice of the public web site. Pages that show advertising say so on
// the root element (data-ads); a page naming Google's consent platform (data-consent="google")
// leaves the choice to that platform's own message.

export const CONSENT_KEY = "turnaki:consent";
export const CONSENT_EVENT = "turnaki:consent-change";

export type ConsentChoice = "granted" | "denied";

export interface ConsentPage {
  /** The page carries advertising. */
  readonly markedForAds: boolean;
  /** The page names Google's consent platform. */
  readonly googlePlatform: boolean;
  /** A certified consent platform is already running on the page. */
  readonly platformRunning: boolean;
  readonly desktopHost: boolean;
}

/** The stored choice; anything else (or storage that cannot be read) is no choice. */
export function readConsent(): ConsentChoice | undefined {
  try {
    const value = window.localStorage.getItem(CONSENT_KEY);
    return value === "granted" || value === "denied" ? value : undefined;
  } catch {
    return undefined;
  }
}

export function describePage(root: HTMLElement, desktopHost: boolean): ConsentPage {
  const w = window as { __tcfapi?: unknown };
  return {
    markedForAds: root.dataset.ads !== undefined && root.dataset.ads !== "off",
    googlePlatform: root.dataset.consent === "google",
    platformRunning: typeof w.__tcfapi === "function",
    desktopHost,
  };
}

/** The consent question is open: the release splash waits for it (the platform case included). */
export function consentPending(page: ConsentPage, choice: ConsentChoice | undefined): boolean {
  return !page.desktopHost && page.markedForAds && !page.googlePlatform && choice === undefined;
}

/** Our own bar shows only where no other platform asks the question. */
export function showConsentBar(page: ConsentPage, choice: ConsentChoice | undefined): boolean {
  return consentPending(page, choice) && !page.platformRunning;
}

type Gtag = (command: "consent", action: "update", values: Record<string, string>) => void;

/** Stores the choice, tells the page and passes it to the advertising tag's consent signal. */
export function chooseConsent(choice: ConsentChoice): void {
  try {
    window.localStorage.setItem(CONSENT_KEY, choice);
  } catch {
    // Storage blocked: the choice holds for this page only.
  }
  const values = { ad_storage: choice, ad_user_data: choice, ad_personalization: choice };
  const w = window as { gtag?: Gtag; dataLayer?: unknown[] };
  if (typeof w.gtag === "function") w.gtag("consent", "update", values);
  else if (Array.isArray(w.dataLayer)) w.dataLayer.push(["consent", "update", values]);
  window.dispatchEvent(new Event(CONSENT_EVENT));
}
