import type { Viewport } from "../../ui";

/** A phone: a narrow screen, or a short one held sideways. */
export function isPhone(viewport: Viewport): boolean {
  return viewport.width < 640 || (viewport.height < 480 && viewport.width < 960);
}
