import { useEffect, useRef } from "react";
import { useI18n } from "../../base";
import { DEFAULT_WHEEL_TITLE, useWheelLibrary } from "../store";

/**
 * The first wheel is created before the language has loaded, under the English default title.
 * A wheel that still carries the default title of the previous language and holds nothing yet
 * takes the current language's title; a wheel with entries or history keeps its title.
 */
export function useLocalisedDefaultTitle(): void {
  const { locale, t } = useI18n();
  const previous = useRef(DEFAULT_WHEEL_TITLE);
  useEffect(() => {
    const title = t("studio.newWheel");
    const replaced = new Set([DEFAULT_WHEEL_TITLE, previous.current]);
    previous.current = title;
    const { wheels, renameWheel } = useWheelLibrary.getState();
    for (const wheel of wheels) {
      if (wheel.title !== title && replaced.has(wheel.title) && wheel.entries.length === 0) {
        if (wheel.history.length === 0) renameWheel(wheel.id, title);
      }
    }
  }, [locale, t]);
}
