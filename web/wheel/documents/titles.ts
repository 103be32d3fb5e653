import { uniqueTitle } from "../../base";

export { titleKey, titleNormalForm } from "../../base";

export const UNTITLED_WHEEL = "Untitled wheel";

/** A wheel title that does not clash with `inUse`. */
export function uniqueWheelTitle(inUse: readonly string[], wanted: string): string {
  return uniqueTitle(inUse, wanted, UNTITLED_WHEEL);
}
