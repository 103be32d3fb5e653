import { useI18n } from "../../../base";
import { WHEEL_PRESETS, type WheelPreset } from "../../../library";
import { paletteColors } from "../../documents";
import { useWheelLibrary } from "../../store";

/** The built-in presets: a click starts a new wheel from one, in the user's language. */
export function PresetsSection() {
  const { t, tp } = useI18n();
  const applyPreset = useWheelLibrary((s) => s.applyPreset);
  const titleOf = (p: WheelPreset) => t(p.titleKey) || p.title;
  return (
    <div className="presets-section">
      <p className="studio-muted presets-section__hint">{t("settings.presetsHint")}</p>
      <ul className="presets-section__list" data-testid="presets">
        {WHEEL_PRESETS.map((p) => (
          <li key={p.id}>
            <button
              type="button"
              className="preset-button"
              data-preset={p.id}
              onClick={() => applyPreset(titleOf(p), p.entries, p.paletteId)}
            >
              <span className="preset-button__swatch" aria-hidden="true">
                {paletteColors(p.paletteId)
                  .slice(0, 4)
                  .map((c) => (
                    <span key={c} style={{ background: c }} />
                  ))}
              </span>
              <span className="preset-button__text">
                <span className="preset-button__title">{titleOf(p)}</span>
                <span className="preset-button__desc">
                  {t(p.descriptionKey)} ·{" "}
                  {tp("studio.entriesCount", p.entries.length, { count: p.entries.length })}
                </span>
              </span>
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
