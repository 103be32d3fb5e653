import { createContext, useEffect, useMemo, useSyncExternalStore, type ReactNode } from "react";
import { LOCALES, localeMeta, type LanguageMeta } from "./catalogue";
import { detectLocale } from "./detect";
import { formatDate, formatDateTime, formatNumber } from "./format";
import {
  relocaliseAddress,
  shownLanguage,
  startLanguage,
  subscribeShownLanguage,
  switchLanguage,
  type ShownLanguage,
} from "./languageSwitch";
import { lookupPlural, lookupText, type TextParams } from "./lookup";

export interface I18n {
  readonly locale: string;
  setLocale(id: string): void;
  t(key: string, params?: TextParams): string;
  tp(key: string, count: number, params?: TextParams): string;
  formatDate(value: Date | number | string, options?: Intl.DateTimeFormatOptions): string;
  formatDateTime(value: Date | number | string, options?: Intl.DateTimeFormatOptions): string;
  formatNumber(value: number, options?: Intl.NumberFormatOptions): string;
  readonly locales: readonly LanguageMeta[];
  readonly meta: LanguageMeta;
}

export const I18nContext = createContext<I18n | undefined>(undefined);

function setLocale(id: string): void {
  void switchLanguage(id);
}

function makeI18n({ locale, dictionary }: ShownLanguage): I18n {
  const meta = localeMeta(locale);
  return {
    locale,
    setLocale,
    t: (key, params) => lookupText(dictionary, key, params),
    tp: (key, count, params) => lookupPlural(dictionary, meta.tag, key, count, params),
    formatDate: (value, options) => formatDate(meta.tag, value, options),
    formatDateTime: (value, options) => formatDateTime(meta.tag, value, options),
    formatNumber: (value, options) => formatNumber(meta.tag, value, options),
    locales: LOCALES,
    meta,
  };
}

/** Holds the current language; until its dictionary is loaded only a spinner shows. */
export function LanguageProvider({ children }: { readonly children: ReactNode }) {
  const shown = useSyncExternalStore(subscribeShownLanguage, shownLanguage, shownLanguage);

  useEffect(() => {
    startLanguage(detectLocale());
    window.addEventListener("popstate", relocaliseAddress);
    return () => window.removeEventListener("popstate", relocaliseAddress);
  }, []);

  const value = useMemo(() => (shown ? makeI18n(shown) : undefined), [shown]);
  if (!value) {
    return (
      <div className="boot-spinner" role="status">
        <span className="spinner" aria-hidden="true" />
        <span>{lookupText({}, "common.loading")}</span>
      </div>
    );
  }
  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}
