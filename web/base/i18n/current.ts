import { useSyncExternalStore } from "react";
import {
  BASE_LOCALE,
  baseDictionary,
  lookupPlural,
  lookupText,
  type Dictionary,
  type TextParams,
} from "./lookup";

/** The language in force for the page and its dictionary (already layered over the base). */
interface Current {
  readonly locale: string;
  readonly dictionary: Dictionary;
}

let current: Current = { locale: BASE_LOCALE, dictionary: baseDictionary };
const listeners = new Set<() => void>();

export function currentLocale(): string {
  return current.locale;
}

/** Makes `dictionary` the current one; every subscribed view re-renders. */
export function setCurrentDictionary(locale: string, dictionary: Dictionary): void {
  current = { locale, dictionary };
  for (const listener of listeners) listener();
}

export function subscribeLocale(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Text lookup bound to the last loaded dictionary; usable outside React. */
export function t(key: string, params?: TextParams): string {
  return lookupText(current.dictionary, key, params);
}

/** Plural lookup bound to the last loaded dictionary; usable outside React. */
export function tp(key: string, count: number, params?: TextParams): string {
  return lookupPlural(current.dictionary, current.locale, key, count, params);
}

/** Re-renders the calling component when the language changes. */
export function useLocaleSnapshot(): string {
  return useSyncExternalStore(subscribeLocale, currentLocale, currentLocale);
}
