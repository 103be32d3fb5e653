import { X } from "lucide-react";
import { useI18n, usePresentation } from "../../base";

/** While presentation mode hides the chrome, this chip stays to end it. */
export function PresentationChip() {
  const { t } = useI18n();
  const presentation = usePresentation();
  if (!presentation.active) return null;
  return (
    <button
      type="button"
      className="presentation-chip"
      data-testid="presentation-mode-exit"
      aria-label={t("settings.presentationModeEnd")}
      onClick={presentation.end}
    >
      <span aria-hidden="true">
        {t("settings.presentationMode")} · {presentation.label}
      </span>
      <X aria-hidden="true" size={14} />
    </button>
  );
}
