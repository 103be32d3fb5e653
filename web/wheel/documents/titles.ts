import { TitleIndex, uniqueTitle } from "../../base";

export { TitleIndex, titleKey, titleNormalForm } from "../../base";

export const UNTITLED_WHEEL = "Untitled wheel";

/** A wheel title that does not clash with `inUse`. */
export function uniqueWheelTitle(inUse: readonly string[], wanted: string): string {
  return uniqueTitle(inUse, wanted, UNTITLED_WHEEL);
}

/** Takes a free wheel title from `index` and indexes it (batches of new wheels). */
export function takeWheelTitle(index: TitleIndex, wanted: string): string {
  return index.take(wanted, UNTITLED_WHEEL);
}
