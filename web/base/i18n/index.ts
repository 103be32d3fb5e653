export {
  t,
  tp,
  currentLocale,
  setCurrentDictionary,
  subscribeLocale,
  useLocaleSnapshot,
} from "./current";
export { BASE_LOCALE, baseDictionary, type Dictionary, type TextParams } from "./lookup";
export {
  DEFAULT_LOCALE,
  LOCALES,
  LOCALE_STORAGE_KEY,
  PRIMARY_LANGUAGE_COUNT,
  isLocaleId,
  localeMeta,
  type LanguageMeta,
} from "./catalogue";
export { detectLocale, detectLocaleFrom } from "./detect";
export { startLanguage } from "./languageSwitch";
export { persistLocale } from "./persist";
export { isLocalisable, localisedPath, stripLanguageSegment } from "./segments";
export { localiseLink } from "./localiseLink";
export { LanguageProvider, type I18n } from "./LanguageProvider";
export { useI18n } from "./useI18n";
