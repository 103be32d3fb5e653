// The language core's tables for one interface language, built ahead of the first request in
// steps small enough to run in idle time one at a time: the page is never held long, and the
// first request finds the tables ready. Any table a step has not reached yet is built on use.
import { contextFrom } from "./context";
import { lexiconWarmUp } from "./grammar/lexicons";
import { PHRASES } from "./grammar/phrases";
import type { QuilloLocale } from "./locales";
import { understand } from "./understand";
import { analysisWarmUp } from "./understanding/analysis";
import { guardWarmUp } from "./understanding/guard";

export function warmUpSteps(locale: QuilloLocale): (() => void)[] {
  const sample = PHRASES[locale].spin;
  return [
    ...guardWarmUp,
    ...analysisWarmUp(sample),
    ...lexiconWarmUp(locale),
    // The rest of the language's tables (phrases, page names, typo words) on the grammar's path.
    () => void understand(sample, contextFrom({ locale, entries: ["Ann", "Bo"] })),
  ];
}
