import { type ToolMode, useI18n } from "../../base";
import { hasSpinnableSavedWheel, readSavedWheelLibrary } from "./savedWheels";

type Tool = Exclude<ToolMode, "menu">;

const TITLE: Readonly<Record<Tool, string>> = {
  wheel: "menu.wheel",
  slots: "menu.slots",
  spinSheet: "menu.spinSheet",
  teams: "menu.teams",
};
const ACTION: Readonly<Partial<Record<Tool, string>>> = {
  wheel: "studio.spin",
  slots: "result.roll",
  teams: "teams.generate",
};

/** Shown while the studio module loads for a tool route: the tool's frame without its parts. */
export function ToolSkeleton({ mode }: { readonly mode: Tool }) {
  const { t } = useI18n();
  const action = ACTION[mode];
  const hint =
    mode === "teams"
      ? t("teams.addNamesHint")
      : mode === "wheel" && !hasSpinnableSavedWheel(readSavedWheelLibrary())
        ? t("empty.hint")
        : undefined;
  return (
    <div className="tool-skeleton" data-testid="tool-skeleton" aria-busy="true">
      <div className="skeleton-bar">
        <h1>{t(TITLE[mode])}</h1>
      </div>
      <div className="skeleton-stage">
        {mode === "wheel" && (
          <svg className="skeleton-wheel" viewBox="0 0 200 200" aria-hidden="true">
            <circle cx="100" cy="100" r="92" />
            <circle cx="100" cy="100" r="18" />
          </svg>
        )}
        {mode === "slots" && (
          <div className="skeleton-reels" aria-hidden="true">
            <span />
            <span />
            <span />
          </div>
        )}
        {hint && <p className="skeleton-hint">{hint}</p>}
        {action && (
          <span className="button button-primary skeleton-action" aria-disabled="true">
            {t(action)}
          </span>
        )}
      </div>
    </div>
  );
}

/** Shown while any other page module loads. */
export function PageSpinner() {
  const { t } = useI18n();
  return (
    <div className="page-spinner" role="status">
      <span className="spinner" aria-hidden="true" />
      <span>{t("app.loading")}</span>
    </div>
  );
}
