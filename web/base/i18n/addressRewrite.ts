import { isDesktopHost } from "../host";
import { addressSegmentsEnabled, isLocalisable, localisedPath, stripLanguageSegment } from "./segments";

/** On the web site, puts the language's segment into the address without a new history entry. */
export function localiseAddressInPlace(localeId: string): void {
  const { location, history } = window;
  if (!addressSegmentsEnabled(location.protocol, isDesktopHost)) return;
  if (!isLocalisable(stripLanguageSegment(location.pathname).path)) return;
  const localised = localisedPath(location.pathname, localeId);
  if (localised === location.pathname) return;
  history.replaceState(history.state, "", localised + location.search + location.hash);
}
