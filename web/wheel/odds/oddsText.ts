import { currentLocale, t } from "../../base";
import type { OddsSummary } from "./oddsFor";

/** A share as a percentage in the user's language, with at most two fraction digits. */
export function formatShare(share: number, locale = currentLocale()): string {
  return new Intl.NumberFormat(locale, { style: "percent", maximumFractionDigits: 2 }).format(
    share,
  );
}

/** The one-line summary under the "Odds" heading. */
export function oddsSummaryText(summary: OddsSummary, locale = currentLocale()): string {
  switch (summary.kind) {
    case "empty":
      return t("odds.empty");
    case "equal":
      return t("odds.equal", { count: summary.count, percent: formatShare(summary.share, locale) });
    case "weighted":
      return t("odds.weighted", {
        min: formatShare(summary.min, locale),
        max: formatShare(summary.max, locale),
      });
  }
}
