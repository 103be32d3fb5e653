import { Copy, Plus, Trash2 } from "lucide-react";
import { useI18n } from "../../../base";
import { IconMenu } from "../../../ui";
import { sheetDisplayTitle } from "../model/displayNames";
import { useSpinSheets } from "../store/useSpinSheets";

/** The sheets of the library: pick, create, duplicate, delete, rename the open one. */
export function SheetLibraryBar() {
  const { t } = useI18n();
  const sheets = useSpinSheets((s) => s.sheets);
  const activeId = useSpinSheets((s) => s.activeSheetId);
  const ops = useSpinSheets((s) => s);
  const active = sheets.find((s) => s.id === activeId) ?? sheets[0]!;
  return (
    <div className="sheet-library">
      <IconMenu
        value={active.iconId}
        testId="sheet-icon"
        onChange={(iconId) => ops.setSheetIcon(active.id, iconId)}
      />
      <label className="sheet-field">
        <span className="sheet-label">{t("sheet.sheetTitle")}</span>
        <input
          key={active.id}
          data-testid="sheet-title"
          className="sheet-input"
          defaultValue={sheetDisplayTitle(active.title)}
          onBlur={(e) => {
            if (e.currentTarget.value !== sheetDisplayTitle(active.title)) {
              ops.renameSheet(active.id, e.currentTarget.value);
            }
          }}
          onKeyDown={(e) => {
            if (e.key === "Enter") e.currentTarget.blur();
          }}
        />
      </label>
      <label className="sheet-field">
        <span className="sheet-label">{t("sheet.sheets")}</span>
        <select
          data-testid="sheet-select"
          className="sheet-input"
          value={active.id}
          onChange={(e) => ops.selectSheet(e.currentTarget.value)}
        >
          {sheets.map((sheet) => (
            <option key={sheet.id} value={sheet.id}>
              {sheetDisplayTitle(sheet.title)}
            </option>
          ))}
        </select>
      </label>
      <div className="sheet-actions">
        <button type="button" className="sheet-button" onClick={() => ops.createSheet()}>
          <Plus size={16} aria-hidden /> {t("sheet.newSheetButton")}
        </button>
        <button
          type="button"
          className="sheet-button"
          onClick={() => ops.duplicateSheet(active.id)}
        >
          <Copy size={16} aria-hidden /> {t("sheet.duplicateSheet")}
        </button>
        {sheets.length > 1 && (
          <button
            type="button"
            className="sheet-button sheet-button--danger"
            onClick={() => ops.deleteSheet(active.id)}
          >
            <Trash2 size={16} aria-hidden /> {t("sheet.deleteSheet")}
          </button>
        )}
      </div>
    </div>
  );
}
