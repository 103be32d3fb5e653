import { useDeferredValue, useMemo } from "react";
import { t, useLocaleSnapshot } from "../../base";
import { fairnessArticlePath } from "./fairnessLink";
import { oddsBar } from "./oddsBar";
import { oddsFor, type OddsWheel } from "./oddsFor";
import { oddsSummaryText } from "./oddsText";

export interface OddsStripProps {
  /** The wheel whose entries are shown; the strip follows its entries, weights and palette. */
  readonly wheel: OddsWheel;
}

/** Above this many entries the odds are worked out in a deferred render. */
const DEFER_ODDS_ABOVE = 5000;

/** Each entry's chance before a spin: a summary line and one bar of shares. */
export function OddsStrip({ wheel: latest }: OddsStripProps) {
  const locale = useLocaleSnapshot();
  // A long list's odds follow in a deferred render, not in the change that brought the entries.
  const deferred = useDeferredValue(latest);
  const wheel = latest.entries.length > DEFER_ODDS_ABOVE ? deferred : latest;
  const summary = useMemo(() => oddsFor(wheel), [wheel]);
  const bar = useMemo(
    () => oddsBar(summary, wheel.settings.colorPalette ?? []),
    [summary, wheel.settings.colorPalette],
  );
  const line = oddsSummaryText(summary, locale);
  return (
    <section
      className="odds-strip"
      aria-labelledby="odds-strip-title"
      data-odds-kind={summary.kind}
    >
      <h3 id="odds-strip-title" className="odds-strip__title">
        {t("odds.title")}
      </h3>
      <p className="odds-strip__summary" aria-live="polite" data-testid="odds-summary">
        {line}
      </p>
      <div
        className="odds-strip__bar"
        role="presentation"
        data-testid="odds-bar"
        style={{
          display: "flex",
          height: 8,
          borderRadius: 4,
          overflow: "hidden",
          background: bar.kind === "gradient" ? bar.css : "rgba(148, 163, 184, 0.2)",
        }}
      >
        {bar.kind === "segments" &&
          bar.segments.map((slice) => (
            <span
              key={slice.id}
              data-share={slice.share}
              style={{ flexGrow: slice.share, flexBasis: 0, background: slice.color }}
            />
          ))}
      </div>
      <p className="odds-strip__links">
        <a href={fairnessArticlePath(locale)}>{t("odds.howItWorks")}</a>
        {" · "}
        <a href="/verify">{t("settings.verifyFairness")}</a>
      </p>
    </section>
  );
}
