import { useState } from "react";
import { Music } from "lucide-react";
import { t, useLocaleSnapshot } from "../../../base";
import { FileButton, showToast } from "../../../ui";
import type { Wheel } from "../../documents";
import { useWheelLibrary } from "../../store";
import {
  clearCustomSound,
  SoundUploadError,
  uploadCustomSound,
  type SoundKind,
} from "../sounds/customSounds";
import { SOUND_PACKS, type SoundPackId } from "../sounds/packs";
import { soundPlayer } from "../sounds/soundPlayer";

const ID_FIELD = { tick: "customTickSoundId", win: "customWinSoundId" } as const;

/** The wheel's sound pack and its custom tick and win sounds. */
export function SoundSection({ wheel }: { readonly wheel: Wheel }) {
  useLocaleSnapshot();
  const updateSettings = useWheelLibrary((s) => s.updateSettings);
  const [busy, setBusy] = useState(false);

  async function upload(kind: SoundKind, file: File) {
    setBusy(true);
    try {
      const record = await uploadCustomSound(kind, file);
      updateSettings(wheel.id, { [ID_FIELD[kind]]: record.id });
    } catch (error) {
      showToast(t(error instanceof SoundUploadError ? error.textKey : "common.error"), "error");
    } finally {
      setBusy(false);
    }
  }

  async function clear(kind: SoundKind) {
    const id = wheel.settings[ID_FIELD[kind]];
    // Another wheel may still use the same file.
    const inUse = useWheelLibrary
      .getState()
      .wheels.filter((w) => w.id !== wheel.id)
      .map((w) => w.settings[ID_FIELD[kind]])
      .filter((used): used is string => typeof used === "string" && used === id);
    updateSettings(wheel.id, { [ID_FIELD[kind]]: undefined });
    await clearCustomSound(kind, inUse).catch(() => undefined);
  }

  return (
    <div className="appearance-section" data-testid="sound-section">
      <label className="appearance-field">
        <span>{t("settings.soundPack")}</span>
        <select
          value={wheel.settings.soundPack}
          onChange={(e) => {
            const soundPack = e.target.value as SoundPackId;
            updateSettings(wheel.id, { soundPack });
            soundPlayer().tick({ soundEnabled: wheel.settings.soundEnabled, soundPack }, 10);
          }}
        >
          {SOUND_PACKS.map((pack) => (
            <option key={pack} value={pack}>
              {t(`settings.soundPack.${pack}`)}
            </option>
          ))}
        </select>
      </label>
      {(["tick", "win"] as const).map((kind) => (
        <div key={kind} className="appearance-field">
          <span>{t(`settings.customSound.${kind}`)}</span>
          <div className="settings-row">
            <FileButton
              accept="audio/*"
              className="studio-button"
              disabled={busy}
              testId={`sound-upload-${kind}`}
              onFile={(file) => upload(kind, file)}
            >
              <Music aria-hidden="true" size={15} />
              {t("settings.customSound.choose")}
            </FileButton>
            {wheel.settings[ID_FIELD[kind]] && (
              <button
                type="button"
                className="studio-button studio-button--quiet"
                onClick={() => void clear(kind)}
              >
                {t("settings.customSound.clear")}
              </button>
            )}
          </div>
        </div>
      ))}
    </div>
  );
}
