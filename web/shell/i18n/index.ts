export { t, tp, currentLocale, setCurrentDictionary, useLocaleSnapshot } from "./current";
export { BASE_LOCALE, baseDictionary, type Dictionary, type TextParams } from "./lookup";
