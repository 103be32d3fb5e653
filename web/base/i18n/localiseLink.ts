import { isDesktopHost } from "../host";
import { addressSegmentsEnabled, localisedPath, stripLanguageSegment } from "./segments";
import { isLocaleId } from "./catalogue";
import { readStoredLocale } from "./storage";

/** A link under the address's language (else the stored one) on the web site; as is elsewhere. */
export function localiseLink(path: string): string {
  if (!addressSegmentsEnabled(window.location.protocol, isDesktopHost)) return path;
  const stored = readStoredLocale();
  const language =
    stripLanguageSegment(window.location.pathname).language ??
    (isLocaleId(stored) ? stored : undefined);
  return language ? localisedPath(path, language) : path;
}
