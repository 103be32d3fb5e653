// The lab chart's rows: one bar per shown entry, its length the observed count over the largest
// observed count, with a mark where the expected count falls on the same scale.
import { SHOWN_BINS, type FairnessRun } from "./fairnessLab";

export interface ChartRow {
  readonly id: string;
  readonly text: string;
  readonly observed: number;
  readonly expected: number;
  /** 0..1 of the bar's full width. */
  readonly observedFraction: number;
  /** 0..1; an expected count above the largest observed sits at the end. */
  readonly expectedFraction: number;
}

export function chartRows(run: FairnessRun): ChartRow[] {
  const shown = run.bins.slice(0, SHOWN_BINS);
  const largest = Math.max(1, ...shown.map((b) => b.observed));
  return shown.map((b) => ({
    id: b.id,
    text: b.text,
    observed: b.observed,
    expected: b.expected,
    observedFraction: b.observed / largest,
    expectedFraction: Math.min(1, b.expected / largest),
  }));
}

/** The p-value as shown: four decimals, or "< 0.0001" below that. */
export function pValueText(p: number, format: (value: number) => string): string {
  return p < 0.0001 ? `< ${format(0.0001)}` : format(p);
}
