import type { MouseEvent } from "react";
import { PUBLIC_SITE_ORIGIN, isDesktopHost, localiseLink, navigate, openOutside } from "../../base";

/**
 * A click on a rail link. A plain primary click moves within the app (not while the rail is
 * locked, nor to the page already shown). Ctrl or Shift asks for a new tab: the browser opens it
 * itself, but the desktop program has no tabs and would reload in place, so there the public
 * site's address of the same page goes to the link opener.
 */
export function railClick(
  event: MouseEvent<HTMLAnchorElement>,
  target: string,
  stay: boolean,
): void {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
  if (event.ctrlKey || event.shiftKey) {
    if (isDesktopHost) {
      event.preventDefault();
      openOutside(PUBLIC_SITE_ORIGIN + localiseLink(target));
    }
    return;
  }
  event.preventDefault();
  if (!stay) navigate(target);
}
