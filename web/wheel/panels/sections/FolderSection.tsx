import { useState } from "react";
import { useI18n } from "../../../base";
import type { Wheel } from "../../documents";
import { useWheelLibrary } from "../../store";

/** The wheel's library folder: typed, or one of the folders already in use. */
export function FolderSection({ wheel }: { readonly wheel: Wheel }) {
  const { t } = useI18n();
  const wheels = useWheelLibrary((s) => s.wheels);
  const setWheelFolder = useWheelLibrary((s) => s.setWheelFolder);
  const [edit, setEdit] = useState<{ wheelId: string; text: string } | null>(null);
  const draft = edit?.wheelId === wheel.id ? edit.text : (wheel.folder ?? "");
  const folders = [...new Set(wheels.map((w) => w.folder).filter((f): f is string => !!f))].sort();
  const apply = () => {
    if (draft.trim() !== (wheel.folder ?? "")) setWheelFolder(wheel.id, draft);
    setEdit(null);
  };
  return (
    <div className="appearance-section">
      <label className="appearance-field">
        <span>{t("settings.folder")}</span>
        <input
          className="studio-input"
          list="wheel-folders"
          value={draft}
          placeholder={t("settings.folderPlaceholder")}
          onChange={(e) => setEdit({ wheelId: wheel.id, text: e.target.value })}
          onBlur={apply}
          onKeyDown={(e) => {
            if (e.key === "Enter") apply();
          }}
        />
      </label>
      <datalist id="wheel-folders">
        {folders.map((f) => (
          <option key={f} value={f} />
        ))}
      </datalist>
    </div>
  );
}
