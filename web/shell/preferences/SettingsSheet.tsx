import { Dialog, LanguagePicker } from "../../ui";
import { useI18n, usePresentation } from "../../base";
import {
  COLOR_BLIND_MODES,
  appearanceStoreApi,
  useAppearance,
  type ColorBlindMode,
} from "../../wheel";
import { setTheme, type Theme } from "./theme";
import { useTheme } from "./useTheme";

const COLOR_BLIND_KEYS: Readonly<Record<ColorBlindMode, string>> = {
  none: "settings.colorBlindOff",
  deuteranopia: "settings.deuteranopia",
  protanopia: "settings.protanopia",
  tritanopia: "settings.tritanopia",
};

const THEMES: ReadonlyArray<readonly [Theme, string]> = [
  ["light", "settings.themeMidnight"],
  ["dark", "settings.themeNoir"],
];

/** Device-wide preferences: look, motion, presentation mode and language. */
export function SettingsSheet({
  open,
  onClose,
}: {
  readonly open: boolean;
  readonly onClose: () => void;
}) {
  const { t, meta } = useI18n();
  const theme = useTheme();
  const presentation = usePresentation();
  const highContrast = useAppearance((s) => s.highContrast);
  const colorBlindMode = useAppearance((s) => s.colorBlindMode);
  const reduceMotion = useAppearance((s) => s.reduceMotion);
  const appearance = appearanceStoreApi().getState();
  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={t("studio.settings")}
      closeLabel={t("common.close")}
      className="settings-sheet"
    >
      <p className="settings-intro">{t("settings.sheetIntro")}</p>
      <section className="settings-group" aria-labelledby="settings-look">
        <h3 id="settings-look">{t("settings.look")}</h3>
        <fieldset className="settings-theme">
          <legend>{t("settings.theme")}</legend>
          {THEMES.map(([value, key]) => (
            <label key={value} className="settings-choice">
              <input
                type="radio"
                name="settings-theme"
                value={value}
                checked={theme === value}
                onChange={() => setTheme(value)}
              />
              {t(key)}
            </label>
          ))}
        </fieldset>
        <label className="settings-switch">
          <input
            type="checkbox"
            role="switch"
            checked={highContrast}
            onChange={(event) => appearance.setHighContrast(event.target.checked)}
          />
          {t("settings.highContrast")}
        </label>
        <label className="settings-field">
          {t("settings.colorBlindCheck")}
          <select
            value={colorBlindMode}
            onChange={(event) => appearance.setColorBlindMode(event.target.value as ColorBlindMode)}
          >
            {COLOR_BLIND_MODES.map((mode) => (
              <option key={mode} value={mode}>
                {t(COLOR_BLIND_KEYS[mode])}
              </option>
            ))}
          </select>
        </label>
      </section>
      <section className="settings-group" aria-labelledby="settings-motion">
        <h3 id="settings-motion">{t("settings.motion")}</h3>
        <label className="settings-switch">
          <input
            type="checkbox"
            role="switch"
            checked={reduceMotion}
            onChange={(event) => appearance.setReduceMotion(event.target.checked)}
          />
          {t("settings.reduceMotion")}
        </label>
        <label className="settings-switch">
          <input
            type="checkbox"
            role="switch"
            checked={presentation.active}
            onChange={(event) => presentation.setActive(event.target.checked)}
          />
          <span>
            {t("settings.presentationMode")}
            <small className="settings-hint">
              {presentation.active
                ? t("settings.presentationModeOn", { remaining: presentation.label })
                : t("settings.presentationModeHint")}
            </small>
          </span>
        </label>
      </section>
      <section className="settings-group settings-language" aria-labelledby="settings-language">
        <h3 id="settings-language">{t("common.language")}</h3>
        <span>{meta.nativeName}</span>
        <LanguagePicker />
      </section>
    </Dialog>
  );
}
