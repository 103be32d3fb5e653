import { useState } from "react";
import { t, useLocaleSnapshot } from "../../../base";
import { BUILT_IN_PALETTES } from "../../documents";
import { useWheelLibrary } from "../../store";
import {
  customPaletteId,
  normalizePaletteColors,
  normalizeSavedPalette,
  paletteDescriptionKey,
  palettePreviewCss,
  type Palette,
} from "../palettes";

export interface PaletteStudioProps {
  readonly wheelId: string;
  /** A saved custom palette to edit; none starts a new one. */
  readonly editing?: Palette;
  readonly onDone?: () => void;
}

/** Built-in palettes to pick from, and the editor of a custom six-colour palette. */
export function PaletteStudio({ wheelId, editing, onDone }: PaletteStudioProps) {
  useLocaleSnapshot();
  const savePalette = useWheelLibrary((s) => s.savePalette);
  const applyPalette = useWheelLibrary((s) => s.applyPalette);
  const [name, setName] = useState(editing?.name ?? t("palette.customName"));
  const [colors, setColors] = useState<string[]>(normalizePaletteColors(editing?.colors));

  function choosePalette(palette: Palette) {
    const saved = normalizeSavedPalette(palette);
    if (!saved) return;
    savePalette(saved);
    applyPalette(wheelId, saved.colors);
    onDone?.();
  }

  function saveCustom() {
    const finalName = name.trim() || t("palette.untitled");
    choosePalette({ id: editing?.id ?? customPaletteId(finalName), name: finalName, colors });
  }

  return (
    <div className="palette-studio" data-testid="palette-studio">
      <ul className="palette-studio__featured">
        {BUILT_IN_PALETTES.map((palette) => (
          <li key={palette.id}>
            <button
              type="button"
              onClick={() => choosePalette(palette)}
              data-palette-id={palette.id}
            >
              <span
                className="palette-studio__swatch"
                aria-hidden="true"
                style={{ background: palettePreviewCss(palette.colors) }}
              />
              <strong>{palette.name}</strong>
              <span className="studio-muted">{t(paletteDescriptionKey(palette.id))}</span>
            </button>
          </li>
        ))}
      </ul>
      <div className="palette-studio__editor">
        <label className="appearance-field">
          {t("palette.name")}
          <input value={name} onChange={(e) => setName(e.target.value)} maxLength={60} />
        </label>
        <div className="palette-studio__colors">
          {colors.map((color, i) => (
            <input
              key={i}
              type="color"
              aria-label={t("palette.colour", { number: i + 1 })}
              value={color}
              onChange={(e) =>
                setColors((list) =>
                  list.map((c, j) => (j === i ? e.target.value.toUpperCase() : c)),
                )
              }
            />
          ))}
        </div>
        <span
          className="palette-studio__preview"
          aria-hidden="true"
          style={{ background: palettePreviewCss(colors) }}
        />
        <button type="button" onClick={saveCustom}>
          {t("palette.save")}
        </button>
      </div>
    </div>
  );
}
