import { useState } from "react";
import { Pencil, Plus, Trash2 } from "lucide-react";
import { useI18n } from "../../../base";
import { PaletteStudio, palettePreviewCss, type Palette } from "../../appearance";
import type { SavedPalette, Wheel } from "../../documents";
import { useWheelLibrary } from "../../store";

const sameColors = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((c, i) => c.toUpperCase() === b[i]?.toUpperCase());

/** The saved palettes as one-click choices; edit, delete (never the last) and add. */
export function PalettesSection({ wheel }: { readonly wheel: Wheel }) {
  const { t } = useI18n();
  const palettes = useWheelLibrary((s) => s.palettes);
  const { applyPalette, deletePalette } = useWheelLibrary.getState();
  const [studio, setStudio] = useState<{ editing?: SavedPalette } | null>(null);
  return (
    <div className="appearance-palettes">
      <ul className="appearance-palettes__list">
        {palettes.map((palette) => (
          <li key={palette.id} className="appearance-palettes__item">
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
            <button
              type="button"
              className="icon-button"
              aria-label={t("palette.edit", { name: palette.name })}
              onClick={() => setStudio({ editing: palette })}
            >
              <Pencil aria-hidden="true" size={14} />
            </button>
            <button
              type="button"
              className="icon-button"
              aria-label={t("palette.delete", { name: palette.name })}
              disabled={palettes.length <= 1}
              onClick={() => deletePalette(palette.id)}
            >
              <Trash2 aria-hidden="true" size={14} />
            </button>
          </li>
        ))}
      </ul>
      <button
        type="button"
        className="studio-button studio-button--quiet"
        aria-expanded={studio !== null && !studio.editing}
        onClick={() => setStudio((open) => (open && !open.editing ? null : {}))}
      >
        <Plus aria-hidden="true" size={15} />
        {t("palette.add")}
      </button>
      {studio && (
        <PaletteStudio
          key={studio.editing?.id ?? "new"}
          wheelId={wheel.id}
          {...(studio.editing ? { editing: studio.editing as Palette } : {})}
          onDone={() => setStudio(null)}
        />
      )}
    </div>
  );
}
