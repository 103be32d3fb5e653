import { useI18n } from "../../base";
import type { FairnessRun } from "./fairnessLab";
import { chartRows } from "./labChart";

const BAR_WIDTH = 240;
const BAR_HEIGHT = 14;

/** Observed against expected counts per entry: a bar per entry and a mark for its expected share. */
export function LabChart({ run }: { readonly run: FairnessRun }) {
  const { t, formatNumber } = useI18n();
  const rows = chartRows(run);
  return (
    <figure className="lab-chart" data-testid="lab-chart">
      <figcaption className="lab-chart__legend">
        <span className="lab-chart__key lab-chart__key--observed">{t("fairness.observed")}</span>
        <span className="lab-chart__key lab-chart__key--expected">{t("fairness.expected")}</span>
      </figcaption>
      <ol className="lab-chart__rows">
        {rows.map((row) => {
          const label = `${formatNumber(row.observed)} / ${formatNumber(Math.round(row.expected))}`;
          return (
            <li key={row.id} className="lab-chart__row" data-testid="lab-bar">
              <span className="lab-chart__name" dir="auto" title={row.text}>
                {row.text}
              </span>
              <svg
                className="lab-chart__bar"
                viewBox={`0 0 ${BAR_WIDTH} ${BAR_HEIGHT + 6}`}
                preserveAspectRatio="none"
                role="img"
                aria-label={`${row.text}: ${label}`}
              >
                <rect
                  className="lab-chart__track"
                  x={0}
                  y={3}
                  width={BAR_WIDTH}
                  height={BAR_HEIGHT}
                  rx={BAR_HEIGHT / 2}
                />
                <rect
                  className="lab-chart__observed"
                  x={0}
                  y={3}
                  width={row.observedFraction * BAR_WIDTH}
                  height={BAR_HEIGHT}
                  rx={BAR_HEIGHT / 2}
                  data-fraction={row.observedFraction.toFixed(4)}
                />
                <line
                  className="lab-chart__expected"
                  x1={row.expectedFraction * BAR_WIDTH}
                  x2={row.expectedFraction * BAR_WIDTH}
                  y1={0}
                  y2={BAR_HEIGHT + 6}
                />
              </svg>
              <span className="lab-chart__count">{label}</span>
            </li>
          );
        })}
      </ol>
    </figure>
  );
}
