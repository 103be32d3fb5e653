import { Presentation } from "lucide-react";
import { useI18n, usePresentation } from "../../base";
import { useWheelLibrary } from "../store";

/** The top bar's entry: starts presentation mode, or ends it while on; resting during a spin. */
export function PresentationButton() {
  const { t } = useI18n();
  const presentation = usePresentation();
  const isSpinning = useWheelLibrary((s) => s.isSpinning);
  return (
    <button
      type="button"
      className="studio-button"
      aria-pressed={presentation.active}
      data-testid="presentation-toggle"
      disabled={isSpinning}
      onClick={presentation.active ? presentation.end : presentation.start}
    >
      <Presentation aria-hidden="true" size={16} />
      {t(presentation.active ? "settings.presentationModeEnd" : "settings.presentationMode")}
    </button>
  );
}

/** The customise panel's switch, with what it does while off and the time left while on. */
export function PresentationSwitch() {
  const { t } = useI18n();
  const presentation = usePresentation();
  return (
    <label className="appearance-toggle appearance-toggle--hinted">
      <input
        type="checkbox"
        role="switch"
        checked={presentation.active}
        aria-describedby="presentation-switch-hint"
        data-testid="presentation-switch"
        onChange={(e) => presentation.setActive(e.target.checked)}
      />
      <span>
        {t("settings.presentationMode")}
        <small id="presentation-switch-hint" className="appearance-toggle__hint">
          {presentation.active
            ? t("settings.presentationModeOn", { remaining: presentation.label })
            : t("settings.presentationModeHint")}
        </small>
      </span>
    </label>
  );
}
