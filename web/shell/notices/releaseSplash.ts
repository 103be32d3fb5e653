// Whether the release splash opens at start: once per major version, on pages that are not hosted
// elsewhere, never over an open consent question.
import { RELEASES } from "./releaseCatalogue";

export const SPLASH_SEEN_KEY = "turnaki:release-splash-seen-major:v1";

export type SplashReason =
  | "show"
  | "bad-version"
  | "hosted"
  | "storage-blocked"
  | "already-seen"
  | "consent-pending"
  | "no-splash";

/** The leading whole number of a version text, or undefined when it has none. */
export function leadingMajor(text: string | null | undefined): number | undefined {
  const match = /^\s*(\d+)/.exec(text ?? "");
  return match ? Number.parseInt(match[1] ?? "", 10) : undefined;
}

export interface SplashInput {
  readonly version: string;
  readonly hosted: boolean;
  readonly consentPending: boolean;
  /** Reads the stored seen major; throws when storage cannot be read. */
  readonly readSeen: () => string | null;
  /** Whether storage takes a write. */
  readonly writable: boolean;
}

export function decideSplash(input: SplashInput): SplashReason {
  const major = leadingMajor(input.version);
  if (major === undefined) return "bad-version";
  if (input.hosted) return "hosted";
  if (!input.writable) return "storage-blocked";
  let seen: number | undefined;
  try {
    seen = leadingMajor(input.readSeen());
  } catch {
    return "storage-blocked";
  }
  if (seen !== undefined && seen >= major) return "already-seen";
  if (input.consentPending) return "consent-pending";
  return RELEASES.has(major) ? "show" : "no-splash";
}

/**
 * The current major is stored as decided on whether or not the splash opens; not while consent is
 * pending or on a hosted page (both decide again later), and never over a higher stored major.
 */
export function marksSeen(reason: SplashReason): boolean {
  return reason === "show" || reason === "no-splash";
}

function storageWritable(): boolean {
  try {
    const probe = `${SPLASH_SEEN_KEY}:probe`;
    window.localStorage.setItem(probe, "1");
    window.localStorage.removeItem(probe);
    return true;
  } catch {
    return false;
  }
}

/** Decides for this page and, unless told to wait, stores the current major as seen at once. */
export function takeSplashDecision(
  version: string,
  hosted: boolean,
  pending: boolean,
): SplashReason {
  const reason = decideSplash({
    version,
    hosted,
    consentPending: pending,
    readSeen: () => window.localStorage.getItem(SPLASH_SEEN_KEY),
    writable: storageWritable(),
  });
  const major = leadingMajor(version);
  if (marksSeen(reason) && major !== undefined) {
    try {
      window.localStorage.setItem(SPLASH_SEEN_KEY, String(major));
    } catch {
      // Nothing to do: the splash stays closed when storage refuses writes.
    }
  }
  return reason;
}
