import { useEffect, useRef, useState } from "react";
import { CircleAlert, CircleCheck, CircleX } from "lucide-react";
import { useI18n } from "../../base";
import { activeWheel, eligibleCount, useWheelLibrary } from "../../wheel";
import type { FairnessRun } from "./fairnessLab";
import { startLab, type LabHandle, type LabProgress } from "./labClient";
import { LabChart } from "./LabChart";
import { pValueText } from "./labChart";

const SLIDER = { min: 1000, max: 20000, step: 1000, initial: 10000 } as const;
// Lets the busy state paint before the first draw.
const START_DELAY_MS = 30;

type LabState =
  | { readonly phase: "idle" }
  | { readonly phase: "running"; readonly progress: LabProgress | null }
  | { readonly phase: "done"; readonly run: FairnessRun; readonly wheelTitle: string }
  | { readonly phase: "failed" };

/** Runs thousands of throw-away draws over the active wheel and compares them with its odds. */
export function FairnessLab() {
  const { t, formatNumber } = useI18n();
  const wheel = useWheelLibrary(activeWheel);
  const [spins, setSpins] = useState<number>(SLIDER.initial);
  const [state, setState] = useState<LabState>({ phase: "idle" });
  const handle = useRef<LabHandle | null>(null);
  const timer = useRef<number | undefined>(undefined);

  const stop = () => {
    window.clearTimeout(timer.current);
    handle.current?.cancel();
    handle.current = null;
  };
  // Leaving the page ends a run.
  useEffect(() => stop, []);

  const candidates = wheel ? eligibleCount(wheel) : 0;
  const running = state.phase === "running";
  const weighted = wheel?.settings.weightedEntries === true;

  const run = () => {
    if (!wheel || candidates < 2 || running) return;
    const entries = wheel.entries.map((e) => ({
      id: e.id,
      text: e.text,
      weight: e.weight,
      enabled: e.enabled,
    }));
    const title = wheel.title;
    setState({ phase: "running", progress: null });
    timer.current = window.setTimeout(() => {
      const current = startLab({ entries, spins, weighted }, (progress) => {
        if (handle.current === current) setState({ phase: "running", progress });
      });
      handle.current = current;
      current.result.then(
        (result) => {
          if (handle.current !== current) return;
          handle.current = null;
          setState(result ? { phase: "done", run: result, wheelTitle: title } : { phase: "idle" });
        },
        () => {
          if (handle.current !== current) return;
          handle.current = null;
          setState({ phase: "failed" });
        },
      );
    }, START_DELAY_MS);
  };

  const cancel = () => {
    stop();
    setState({ phase: "idle" });
  };

  const fixed = (value: number, digits: number) =>
    formatNumber(value, { minimumFractionDigits: digits, maximumFractionDigits: digits });

  return (
    <section className="verify-card lab" aria-labelledby="lab-title" data-testid="fairness-lab">
      <h2 id="lab-title" className="visually-hidden">
        {t("fairness.title")}
      </h2>
      <div className="lab__wheel">
        <strong dir="auto">{wheel?.title ?? "—"}</strong>
        {wheel && (
          <span className="verify-muted">
            {t("entries.enabledTotal", {
              enabled: formatNumber(candidates),
              total: formatNumber(wheel.entries.length),
            })}
          </span>
        )}
        <span className="lab__mode">{t(weighted ? "fairness.weighted" : "fairness.uniform")}</span>
      </div>
      <div className="lab__controls">
        <label className="lab__slider">
          <span>{t("fairness.spins")}</span>
          <input
            type="range"
            min={SLIDER.min}
            max={SLIDER.max}
            step={SLIDER.step}
            value={spins}
            disabled={running}
            onChange={(e) => setSpins(Number(e.target.value))}
          />
          <output>{formatNumber(spins)}</output>
        </label>
        <button
          type="button"
          className="studio-button studio-button--primary"
          disabled={candidates < 2 || running}
          aria-busy={running}
          onClick={run}
          data-testid="lab-run"
        >
          {running ? t("fairness.running") : t("fairness.run", { spins: formatNumber(spins) })}
        </button>
      </div>
      {running && (
        <div className="lab__progress" data-testid="lab-progress">
          <progress
            max={state.progress?.total ?? spins}
            value={state.progress?.done ?? 0}
            aria-label={t("fairness.running")}
          />
          <button type="button" className="studio-button" onClick={cancel}>
            {t("fairness.cancel")}
          </button>
        </div>
      )}
      {state.phase === "failed" && (
        <p className="verify-alert" role="alert">
          <CircleAlert aria-hidden="true" size={18} />
          {t("common.error")}
        </p>
      )}
      {state.phase === "done" && (
        <div className="lab__result" data-testid="lab-result" data-pass={state.run.pass}>
          <p
            className={`verify-verdict verify-verdict--${state.run.pass ? "valid" : "invalid"}`}
            role="status"
          >
            {state.run.pass ? (
              <CircleCheck aria-hidden="true" size={20} />
            ) : (
              <CircleX aria-hidden="true" size={20} />
            )}
            {t(state.run.pass ? "fairness.pass" : "fairness.fail")}
          </p>
          <dl className="lab__numbers">
            <div>
              <dt>{t("fairness.spins")}</dt>
              <dd data-testid="lab-spins">{formatNumber(state.run.spins)}</dd>
            </div>
            <div>
              <dt>{t("fairness.chiSquared")}</dt>
              <dd>{fixed(state.run.chiSquared, 2)}</dd>
            </div>
            <div>
              <dt>{t("fairness.pValue")}</dt>
              <dd>{pValueText(state.run.pValue, (v) => fixed(v, 4))}</dd>
            </div>
            <div>
              <dt>ms</dt>
              <dd>{formatNumber(Math.round(state.run.elapsedMs))}</dd>
            </div>
          </dl>
          <LabChart run={state.run} />
        </div>
      )}
    </section>
  );
}
