import { t, useLocaleSnapshot } from "../../../base";
import { appearanceStoreApi, useAppearance } from "../appearanceStore";
import { COLOR_BLIND_MODES, type ColorBlindMode } from "../colorBlind";

const MODE_KEYS: Readonly<Record<ColorBlindMode, string>> = {
  none: "settings.colorBlindOff",
  deuteranopia: "settings.deuteranopia",
  protanopia: "settings.protanopia",
  tritanopia: "settings.tritanopia",
};

/** High contrast, the colour-blind check, reduced motion and the glass panel. */
export function AccessibilitySection() {
  useLocaleSnapshot();
  const highContrast = useAppearance((s) => s.highContrast);
  const colorBlindMode = useAppearance((s) => s.colorBlindMode);
  const reduceMotion = useAppearance((s) => s.reduceMotion);
  const stageGlass = useAppearance((s) => s.stageGlass);
  const store = appearanceStoreApi().getState();
  return (
    <div className="appearance-section" data-testid="accessibility-section">
      <label className="appearance-toggle">
        <input
          type="checkbox"
          checked={highContrast}
          onChange={(e) => store.setHighContrast(e.target.checked)}
        />
        <span>{t("settings.highContrast")}</span>
      </label>
      <label className="appearance-field">
        <span>{t("settings.colorBlindCheck")}</span>
        <select
          value={colorBlindMode}
          onChange={(e) => store.setColorBlindMode(e.target.value as ColorBlindMode)}
        >
          {COLOR_BLIND_MODES.map((mode) => (
            <option key={mode} value={mode}>
              {t(MODE_KEYS[mode])}
            </option>
          ))}
        </select>
      </label>
      <label className="appearance-toggle">
        <input
          type="checkbox"
          checked={reduceMotion}
          onChange={(e) => store.setReduceMotion(e.target.checked)}
        />
        <span>{t("settings.reduceMotion")}</span>
      </label>
      <label className="appearance-toggle">
        <input
          type="checkbox"
          checked={stageGlass}
          onChange={(e) => store.setStageGlass(e.target.checked)}
        />
        <span>{t("settings.stageGlass")}</span>
      </label>
    </div>
  );
}
