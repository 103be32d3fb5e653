import { Copy, FunctionSquare, Plus, Trash2 } from "lucide-react";
import { tp, useI18n } from "../../../base";
import { isFormulaColumn } from "../model/columns";
import { columnDisplayHeading } from "../model/displayNames";
import { nonBlankLines } from "../model/lines";
import type { SheetColumn } from "../model/types";
import { useSpinSheets } from "../store/useSpinSheets";

function ColumnCard({
  column,
  position,
  removable,
}: {
  column: SheetColumn;
  position: number;
  removable: boolean;
}) {
  const { t } = useI18n();
  const ops = useSpinSheets((s) => s);
  const formula = isFormulaColumn(column);
  const count = formula ? 0 : nonBlankLines(column.entriesText).length;
  return (
    <section
      className="sheet-column"
      data-testid="sheet-column"
      aria-label={columnDisplayHeading(column.heading, position)}
    >
      <div className="sheet-column__head">
        <input
          className="sheet-input sheet-column__heading"
          aria-label={t("sheet.heading")}
          data-testid="sheet-heading"
          value={column.heading}
          placeholder={columnDisplayHeading("", position)}
          onChange={(e) => ops.setHeading(column.id, e.currentTarget.value)}
          onBlur={() => ops.commitHeading(column.id)}
        />
        {formula && <span className="sheet-badge">{t("sheet.formulaBadge")}</span>}
      </div>
      <textarea
        className="sheet-column__values"
        aria-label={t("sheet.values")}
        data-testid="sheet-values"
        spellCheck={false}
        value={column.entriesText}
        placeholder={t("sheet.valuesHint")}
        onChange={(e) => ops.setColumnText(column.id, e.currentTarget.value)}
      />
      <div className="sheet-column__foot">
        <span className="sheet-muted">
          {formula ? t("sheet.formulaHint") : tp("sheet.valueCount", count)}
        </span>
        <span className="sheet-column__tools">
          <button
            type="button"
            className="sheet-icon-button"
            title={t("sheet.duplicateColumn")}
            aria-label={t("sheet.duplicateColumn")}
            onClick={() => ops.duplicateColumn(column.id)}
          >
            <Copy size={15} aria-hidden />
          </button>
          {removable && (
            <button
              type="button"
              className="sheet-icon-button"
              title={t("sheet.removeColumn")}
              aria-label={t("sheet.removeColumn")}
              onClick={() => ops.removeColumn(column.id)}
            >
              <Trash2 size={15} aria-hidden />
            </button>
          )}
        </span>
      </div>
    </section>
  );
}

/** Every column side by side: heading, values one per line, duplicate and remove. */
export function ColumnEditor({ columns }: { columns: readonly SheetColumn[] }) {
  const { t } = useI18n();
  const ops = useSpinSheets((s) => s);
  return (
    <div className="sheet-columns-wrap">
      <div className="sheet-columns">
        {columns.map((column, index) => (
          <ColumnCard
            key={column.id}
            column={column}
            position={index + 1}
            removable={columns.length > 1}
          />
        ))}
      </div>
      <div className="sheet-actions">
        <button
          type="button"
          className="sheet-button"
          data-testid="sheet-add-column"
          onClick={() => ops.addColumn()}
        >
          <Plus size={16} aria-hidden /> {t("sheet.addColumn")}
        </button>
        <button type="button" className="sheet-button" onClick={() => ops.addFormulaColumn()}>
          <FunctionSquare size={16} aria-hidden /> {t("sheet.addFormulaColumn")}
        </button>
      </div>
    </div>
  );
}
