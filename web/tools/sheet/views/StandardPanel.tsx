import { useState } from "react";
import { Eraser, RotateCcw, Sparkles } from "lucide-react";
import { tp, useI18n } from "../../../base";
import { CheckOnVerifyLink, InlineReceipt, announce, showToast } from "../../../ui";
import { queueUsage } from "../../../library";
import { sheetGuards, sheetShuffles } from "../model/columns";
import { columnDisplayHeading, columnLabel } from "../model/displayNames";
import { rowTarget, sheetWarnings, type SheetWarning } from "../model/sheets";
import type { SpinSheet } from "../model/types";
import {
  rowDraw,
  readRowsToDraw,
  rowDrawEntries,
  rowDrawReceiptLink,
  type RowDrawResult,
} from "../draws/rowDraw";
import { sheetStore, useSpinSheets } from "../store/useSpinSheets";
import { ResultTable } from "./ResultTable";

function warningText(
  t: (key: string, params?: Record<string, string | number>) => string,
  sheet: SpinSheet,
  w: SheetWarning,
): string {
  if ("column" in w) {
    const column = sheet.columns[w.column];
    const heading = column ? columnDisplayHeading(column.heading, w.column + 1) : "";
    return t(w.key, { heading });
  }
  if ("count" in w) return t(w.key, { count: w.count });
  return t(w.key);
}

/** How many rows a result announcement reads out before it stops listing them. */
const SPOKEN_ROWS = 20;

/** Says drawn rows to screen readers: the count, then each row's first cell. */
function announceRows(rows: readonly (readonly string[])[]): void {
  const names = rows.slice(0, SPOKEN_ROWS).map((cells) => cells[0] || "—");
  if (rows.length > SPOKEN_ROWS) names.push("…");
  announce(`${tp("sheet.rowsDrawn", rows.length)}: ${names.join(", ")}`);
}

/** Row options, result rows, warnings and Generate for the standard draw. */
export function StandardControls({ sheet }: { sheet: SpinSheet }) {
  const { t } = useI18n();
  const ops = useSpinSheets((s) => s);
  const warnings = sheetWarnings(sheet).slice(0, 3);
  const generate = () => {
    if (sheetStore.getState().generate(columnLabel)) {
      queueUsage("sheet_generate");
      showToast(t("toast.sheetGenerated"), "success");
      const state = sheetStore.getState();
      const generated = state.sheets.find((s) => s.id === state.activeSheetId);
      if (generated) announceRows(generated.result);
    } else {
      showToast(t("toast.sheetAddEntries"), "error");
    }
  };
  return (
    <div className="sheet-panel" data-testid="sheet-standard">
      <div className="sheet-toggles">
        <label className="sheet-switch">
          <input
            type="checkbox"
            checked={sheetShuffles(sheet.columns)}
            onChange={() => ops.toggleShuffle()}
          />
          <span>{t("sheet.shuffleRows")}</span>
        </label>
        <label className="sheet-switch">
          <input
            type="checkbox"
            checked={sheetGuards(sheet.columns)}
            onChange={() => ops.toggleGuard()}
          />
          <span>{t("sheet.guardRepeats")}</span>
        </label>
      </div>
      <div className="sheet-row">
        <label className="sheet-field sheet-field--inline">
          <span className="sheet-label">{t("sheet.resultRows")}</span>
          <input
            type="number"
            min={0}
            max={999}
            className="sheet-input sheet-input--number"
            data-testid="sheet-row-count"
            value={rowTarget(sheet)}
            onChange={(e) => ops.setRowCount(Number(e.currentTarget.value))}
          />
        </label>
        <button
          type="button"
          className={sheet.rowMode === "first" ? "sheet-chip sheet-chip--on" : "sheet-chip"}
          aria-pressed={sheet.rowMode === "first"}
          onClick={() => ops.setAutoRows()}
        >
          {t("sheet.autoRows", { column: columnLabel(1) })}
        </button>
      </div>
      {warnings.length > 0 && (
        <ul className="sheet-warnings" data-testid="sheet-warnings">
          {warnings.map((w, i) => (
            <li key={i}>{warningText(t, sheet, w)}</li>
          ))}
        </ul>
      )}
      <div className="sheet-actions">
        <button
          type="button"
          className="sheet-button sheet-button--primary"
          data-testid="sheet-generate"
          onClick={generate}
        >
          <Sparkles size={16} aria-hidden /> {t("sheet.generate")}
        </button>
        <button type="button" className="sheet-button" onClick={() => ops.clearResult()}>
          <Eraser size={16} aria-hidden /> {t("sheet.clearResult")}
        </button>
        <button type="button" className="sheet-button" onClick={() => ops.resetSheet()}>
          <RotateCcw size={16} aria-hidden /> {t("sheet.resetSheet")}
        </button>
      </div>
    </div>
  );
}

/** The stored standard result: its receipt above the table. */
export function StandardResult({ sheet }: { sheet: SpinSheet }) {
  const { t } = useI18n();
  if (sheet.result.length === 0) return null;
  const headings = sheet.columns.map((c, i) => columnDisplayHeading(c.heading, i + 1));
  return (
    <div className="sheet-panel" data-testid="sheet-result">
      <h3 className="sheet-subtitle">{t("sheet.result")}</h3>
      {sheet.lastRecord && (
        <InlineReceipt
          record={sheet.lastRecord}
          inputs={{ items: sheet.lastRecordInputs ?? [] }}
          label={t("studio.drawReceipt")}
        />
      )}
      <ResultTable headings={headings} rows={sheet.result} />
    </div>
  );
}

function ordinal(
  locale: string,
  n: number,
  t: (key: string, params?: Record<string, string | number>) => string,
): string {
  const category = new Intl.PluralRules(locale, { type: "ordinal" }).select(n);
  return t(`common.ordinal.${category}`, { n }) || t("common.ordinal.other", { n });
}

/** Draw rows: several whole rows at once, on one receipt with a verification link. */
export function RowDrawPanel({ sheet }: { sheet: SpinSheet }) {
  const { t, meta } = useI18n();
  const [countText, setCountText] = useState("1");
  const [noRepeats, setNoRepeats] = useState(true);
  const [draw, setDraw] = useState<{ sheetId: string; result: RowDrawResult } | null>(null);
  const shown = draw && draw.sheetId === sheet.id ? draw.result : null;
  const headings = sheet.columns.map((c, i) => columnDisplayHeading(c.heading, i + 1));
  const run = () => {
    const count = readRowsToDraw(countText);
    setCountText(String(count));
    const current = sheetStore.getState();
    const active = current.sheets.find((s) => s.id === current.activeSheetId) ?? sheet;
    const result = rowDraw(active, count, noRepeats, columnLabel);
    if (!result) {
      showToast(t("toast.sheetAddEntries"), "error");
      setDraw(null);
      return;
    }
    setDraw({ sheetId: active.id, result });
    announceRows(result.rows);
  };
  const link = shown ? rowDrawReceiptLink(shown) : undefined;
  return (
    <div className="sheet-panel" data-testid="sheet-row-draw">
      <div className="sheet-row">
        <label className="sheet-field sheet-field--inline">
          <span className="sheet-label">{t("sheet.rowsToDraw")}</span>
          <input
            className="sheet-input sheet-input--number"
            inputMode="numeric"
            data-testid="sheet-rows-to-draw"
            value={countText}
            onChange={(e) => setCountText(e.currentTarget.value)}
          />
        </label>
        <label className="sheet-switch">
          <input
            type="checkbox"
            checked={noRepeats}
            onChange={(e) => setNoRepeats(e.currentTarget.checked)}
          />
          <span>{t("sheet.noRepeats")}</span>
        </label>
        <button
          type="button"
          className="sheet-button sheet-button--primary"
          data-testid="sheet-draw-rows"
          onClick={run}
        >
          {t("sheet.drawRows")}
        </button>
      </div>
      {shown && (
        <>
          <ol className="sheet-cards" data-testid="sheet-drawn-rows">
            {shown.rows.map((cells, i) => (
              <li key={i} className="sheet-card">
                <div className="sheet-card__title">
                  {ordinal(meta.tag, i + 1, t)} · {t("sheet.rowN", { n: shown.rowIndexes[i]! + 1 })}
                </div>
                <strong>{cells[0] || "—"}</strong>
                {cells.length > 1 && (
                  <div className="sheet-muted">
                    {cells
                      .slice(1)
                      .map((cell, k) => (cell ? `${headings[k + 1]} ${cell}` : ""))
                      .filter(Boolean)
                      .join(" · ")}
                  </div>
                )}
              </li>
            ))}
          </ol>
          <InlineReceipt
            record={shown.record}
            inputs={{
              entries: rowDrawEntries(shown.inputs),
              options: { weighted: false, ...shown.options },
            }}
          />
          {link && (
            <CheckOnVerifyLink
              path={`/verify${link}`}
              className="sheet-link"
              testId="sheet-verify-link"
            />
          )}
          <p className="sheet-muted">{tp("sheet.rowsDrawn", shown.rows.length)}</p>
        </>
      )}
    </div>
  );
}
