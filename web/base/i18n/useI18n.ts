import { useContext } from "react";
import { I18nContext, type I18n } from "./LanguageProvider";

/** The language provider's functions; components render only inside the provider. */
export function useI18n(): I18n {
  const i18n = useContext(I18nContext);
  if (!i18n) throw new Error("useI18n outside the language provider");
  return i18n;
}
