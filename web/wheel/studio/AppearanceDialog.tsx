import { useState } from "react";
import { Dialog } from "../../ui";
import { useI18n } from "../../base";
import type { Wheel } from "../documents";
import { useWheelLibrary } from "../store";
import {
  AccessibilitySection,
  BackgroundSection,
  PaletteStudio,
  SoundSection,
  palettePreviewCss,
} from "../appearance";

const sameColors = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((c, i) => c.toUpperCase() === b[i]?.toUpperCase());

/** The saved palettes as one-click choices for the wheel, and the editor for a new one. */
function PaletteChooser({ wheel }: { readonly wheel: Wheel }) {
  const { t } = useI18n();
  const palettes = useWheelLibrary((s) => s.palettes);
  const applyPalette = useWheelLibrary((s) => s.applyPalette);
  const [editing, setEditing] = useState(false);
  return (
    <div className="appearance-palettes">
      <ul className="appearance-palettes__list">
        {palettes.map((palette) => (
          <li key={palette.id}>
            <button
              type="button"
              className="studio-button"
              aria-pressed={sameColors(palette.colors, wheel.settings.colorPalette)}
              data-palette-id={palette.id}
              onClick={() => applyPalette(wheel.id, palette.colors)}
            >
              <span
                className="appearance-palettes__swatch"
                aria-hidden="true"
                style={{ background: palettePreviewCss(palette.colors) }}
              />
              {palette.name}
            </button>
          </li>
        ))}
      </ul>
      <button
        type="button"
        className="studio-button studio-button--quiet"
        aria-expanded={editing}
        onClick={() => setEditing((open) => !open)}
      >
        {t("palette.customName")}
      </button>
      {editing && <PaletteStudio wheelId={wheel.id} onDone={() => setEditing(false)} />}
    </div>
  );
}

interface AppearanceDialogProps {
  readonly open: boolean;
  readonly onClose: () => void;
  readonly wheel: Wheel;
}

/** Everything about how the studio looks and sounds, gathered in one dialog. */
export function AppearanceDialog({ open, onClose, wheel }: AppearanceDialogProps) {
  const { t } = useI18n();
  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={t("studio.appearance")}
      eyebrow={wheel.title}
      closeLabel={t("common.close")}
      className="appearance-dialog"
    >
      <section aria-label={t("studio.palette")}>
        <h3>{t("studio.palette")}</h3>
        <PaletteChooser wheel={wheel} />
      </section>
      <section aria-label={t("studio.sound")}>
        <h3>{t("studio.sound")}</h3>
        <SoundSection wheel={wheel} />
      </section>
      <section aria-label={t("settings.pageBackground")}>
        <h3>{t("settings.pageBackground")}</h3>
        <BackgroundSection />
      </section>
      <section aria-label={t("studio.accessibility")}>
        <h3>{t("studio.accessibility")}</h3>
        <AccessibilitySection />
      </section>
    </Dialog>
  );
}
