import { localiseAddressInPlace } from "./addressRewrite";
import { setCurrentDictionary } from "./current";
import { cachedDictionary, loadDictionary } from "./dictionaries";
import { BASE_LOCALE, baseDictionary, type Dictionary } from "./lookup";
import { applyRootLanguage, persistLocale } from "./persist";

export interface ShownLanguage {
  readonly locale: string;
  readonly dictionary: Dictionary;
}

// The page has one current language; the provider mirrors it.
let shown: ShownLanguage | undefined;
let requested: string | undefined;
const listeners = new Set<() => void>();

export function shownLanguage(): ShownLanguage | undefined {
  return shown;
}

export function subscribeShownLanguage(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function show(next: ShownLanguage, remember = true): void {
  shown = next;
  requested = next.locale;
  setCurrentDictionary(next.locale, next.dictionary);
  if (remember) {
    persistLocale(next.locale);
    localiseAddressInPlace(next.locale);
  } else {
    applyRootLanguage(next.locale);
  }
  for (const listener of listeners) listener();
}

/**
 * Makes `id` the current language once its dictionary is at hand. The previous language stays on
 * screen while loading; a failed load returns to it (or British English).
 */
export function switchLanguage(id: string): Promise<void> {
  requested = id;
  const cached = cachedDictionary(id);
  if (cached) {
    show({ locale: id, dictionary: cached });
    return Promise.resolve();
  }
  return loadDictionary(id).then(
    (dictionary) => {
      if (requested === id) show({ locale: id, dictionary });
    },
    (error: unknown) => {
      console.warn(`Turnaki could not load the ${id} messages.`, error);
      // A language that failed to arrive is not stored as the user's choice: it may load next time.
      if (requested === id) {
        show(shown ?? { locale: BASE_LOCALE, dictionary: baseDictionary }, shown !== undefined);
      }
    },
  );
}

/** Starts with `id` unless a language was already requested on this page. */
export function startLanguage(id: string): void {
  if (requested === undefined) void switchLanguage(id);
}

/** After a history move the address may name another language: put the current one back. */
export function relocaliseAddress(): void {
  if (shown) localiseAddressInPlace(shown.locale);
}
