import { useState } from "react";
import { ImageUp, X } from "lucide-react";
import { imageUploadErrorKey, uploadBackgroundImage } from "../../../library";
import { useI18n } from "../../../base";
import { FileButton, showToast } from "../../../ui";
import { LABEL_FONTS, retainedBackgroundReferences } from "../../appearance";
import type { LabelMode, SegmentStyle, Wheel, WheelSettings } from "../../documents";
import { useWheelLibrary } from "../../store";
import { Field, Toggle } from "./Field";

const STYLES: readonly SegmentStyle[] = ["gloss", "flat", "gradient"];
const LABELS: readonly LabelMode[] = ["auto", "all", "none"];

/** How the wheel looks: slices, labels, font, centre logo, streaming aspect. */
export function LookSection({ wheel }: { readonly wheel: Wheel }) {
  const { t } = useI18n();
  const updateSettings = useWheelLibrary((s) => s.updateSettings);
  const [busy, setBusy] = useState(false);
  const s = wheel.settings;
  const set = (partial: Partial<WheelSettings>) => updateSettings(wheel.id, partial);

  async function uploadLogo(file: File) {
    setBusy(true);
    try {
      const uploaded = await uploadBackgroundImage(file, {
        kind: "logo",
        retainedReferences: retainedBackgroundReferences,
      });
      if (uploaded) set({ centerLogoUrl: uploaded.reference });
    } catch (error) {
      showToast(t(imageUploadErrorKey(error)), "error");
    } finally {
      setBusy(false);
    }
  }

  return (
    <div className="appearance-section" data-testid="look-settings">
      <div className="appearance-field">
        <span>{t("settings.segmentStyle")}</span>
        <div className="segmented" role="group" aria-label={t("settings.segmentStyle")}>
          {STYLES.map((style) => (
            <button
              key={style}
              type="button"
              aria-pressed={s.segmentStyle === style}
              onClick={() => set({ segmentStyle: style })}
            >
              {t(`settings.segmentStyle.${style}`)}
            </button>
          ))}
        </div>
      </div>
      <div className="appearance-field">
        <span>{t("settings.labelMode")}</span>
        <div className="segmented" role="group" aria-label={t("settings.labelMode")}>
          {LABELS.map((mode) => (
            <button
              key={mode}
              type="button"
              aria-pressed={s.labelMode === mode}
              onClick={() => set({ labelMode: mode })}
            >
              {t(`settings.labelMode.${mode}`)}
            </button>
          ))}
        </div>
      </div>
      <Field label={t("settings.font")}>
        <select value={s.fontFamily} onChange={(e) => set({ fontFamily: e.target.value })}>
          {LABEL_FONTS.map((font) => (
            <option key={font.fontFamily} value={font.fontFamily}>
              {t(font.labelKey)}
            </option>
          ))}
        </select>
      </Field>
      <div className="appearance-field">
        <span>{t("settings.centerLogo")}</span>
        <div className="settings-row">
          <FileButton
            accept="image/*"
            testId="logo-upload"
            disabled={busy}
            className="studio-button"
            onFile={uploadLogo}
          >
            <ImageUp aria-hidden="true" size={15} />
            {t("settings.centerLogoUpload")}
          </FileButton>
          {s.centerLogoUrl && (
            <button
              type="button"
              className="studio-button studio-button--quiet"
              onClick={() => set({ centerLogoUrl: undefined })}
            >
              <X aria-hidden="true" size={15} />
              {t("settings.centerLogoClear")}
            </button>
          )}
        </div>
      </div>
      <Toggle
        label={t("settings.lockAspect")}
        checked={s.lockAspectRatio}
        onChange={(v) => set({ lockAspectRatio: v })}
      />
    </div>
  );
}
