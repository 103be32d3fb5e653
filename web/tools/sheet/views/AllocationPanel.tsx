import { ClipboardCopy, Download, MessageSquareText, Sparkles } from "lucide-react";
import { useI18n } from "../../../base";
import { InlineReceipt, copyText, showToast } from "../../../ui";
import { queueUsage } from "../../../library";
import { allocationMessageText, allocationTableText } from "../draws/allocationExports";
import type { AllocationFailure } from "../draws/allocation";
import { exportFileName } from "../files/fileNames";
import { downloadBlob } from "../files/download";
import { validateAllocationSettings } from "../model/allocationSettings";
import { columnDisplayHeading, sheetDisplayTitle } from "../model/displayNames";
import type { AllocationResult, AllocationSettings, SpinSheet } from "../model/types";
import { sheetStore, useSpinSheets } from "../store/useSpinSheets";

type T = (key: string, params?: Record<string, string | number>) => string;

export function allocationFailureText(t: T, failure: AllocationFailure): string {
  if (failure.inner) return t(failure.key, { ...failure.params, error: t(failure.inner) });
  return t(failure.key, failure.params);
}

const SWITCHES: readonly (keyof AllocationSettings & string)[] = [
  "defaultBlankQuantityToOne",
  "allowDuplicateResults",
  "shufflePool",
  "preserveParticipantOrder",
  "skipBlankParticipants",
  "showGroupedResult",
  "showTableResult",
];

/** Columns and switches of the allocation draw, and Generate Allocation. */
export function AllocationControls({ sheet }: { sheet: SpinSheet }) {
  const { t } = useI18n();
  const ops = useSpinSheets((s) => s);
  const settings = validateAllocationSettings(sheet.allocation, sheet.columns);
  const columnSelect = (
    key: "participantColumnId" | "quantityColumnId" | "poolColumnId",
    label: string,
  ) => (
    <label className="sheet-field">
      <span className="sheet-label">{label}</span>
      <select
        className="sheet-input"
        data-testid={`sheet-${key}`}
        value={settings[key]}
        onChange={(e) => ops.updateAllocation({ [key]: e.currentTarget.value })}
      >
        {sheet.columns.map((c, i) => (
          <option key={c.id} value={c.id}>
            {columnDisplayHeading(c.heading, i + 1)}
          </option>
        ))}
      </select>
    </label>
  );
  const generate = () => {
    const outcome = sheetStore.getState().generateAllocation();
    if (outcome.ok) {
      queueUsage("sheet_generate");
      showToast(t("toast.allocationGenerated"), "success");
    } else {
      showToast(allocationFailureText(t, outcome.failure), "error");
    }
  };
  return (
    <div className="sheet-panel" data-testid="sheet-allocation">
      <div className="sheet-grid3">
        {columnSelect("participantColumnId", t("sheet.participantColumn"))}
        {columnSelect("quantityColumnId", t("sheet.quantityColumn"))}
        {columnSelect("poolColumnId", t("sheet.poolColumn"))}
      </div>
      <label className="sheet-field">
        <span className="sheet-label">{t("sheet.outputColumnName")}</span>
        <input
          className="sheet-input"
          value={settings.outputColumnName}
          placeholder={t("sheet.headerResult")}
          onChange={(e) => ops.updateAllocation({ outputColumnName: e.currentTarget.value })}
        />
      </label>
      <div className="sheet-toggles">
        {SWITCHES.map((key) => (
          <label key={key} className="sheet-switch">
            <input
              type="checkbox"
              data-testid={`sheet-${key}`}
              checked={settings[key] as boolean}
              onChange={(e) => ops.updateAllocation({ [key]: e.currentTarget.checked })}
            />
            <span>{t(`sheet.alloc.${key}`)}</span>
          </label>
        ))}
      </div>
      <div className="sheet-actions">
        <button
          type="button"
          className="sheet-button sheet-button--primary"
          data-testid="sheet-generate-allocation"
          onClick={generate}
        >
          <Sparkles size={16} aria-hidden /> {t("sheet.generateAllocation")}
        </button>
      </div>
    </div>
  );
}

function AllocationReceipts({ result }: { result: AllocationResult }) {
  const { t } = useI18n();
  const separate = result.record && result.orderRecord && result.record !== result.orderRecord;
  return (
    <div className="sheet-receipts">
      {result.record && (
        <InlineReceipt
          record={result.record}
          inputs={{ items: result.recordInputs ?? [] }}
          label={separate ? t("sheet.poolDrawReceipt") : t("studio.drawReceipt")}
        />
      )}
      {separate && result.orderRecord && (
        <InlineReceipt
          record={result.orderRecord}
          inputs={{ items: result.orderInputs ?? [] }}
          label={t("sheet.orderDrawReceipt")}
        />
      )}
    </div>
  );
}

/** The last allocation: receipts, summary, grouped cards, the table and its exports. */
export function AllocationResultView({ sheet }: { sheet: SpinSheet }) {
  const { t } = useI18n();
  const result = sheet.allocationResult;
  const settings = validateAllocationSettings(sheet.allocation, sheet.columns);
  if (!result) return null;
  const title = sheet.title.trim() === "" ? "Spin Sheet" : sheetDisplayTitle(sheet.title);
  const headers: [string, string, string] = [
    t("sheet.headerName"),
    t("sheet.headerDrawNumber"),
    settings.outputColumnName.trim() || t("sheet.headerResult"),
  ];
  const copyMessage = () =>
    void copyText(
      allocationMessageText(result, t("sheet.allocResultsTitle", { title })),
      "toast.whatsappResultCopied",
      "studio.recordCopyFailed",
    );
  const copyTable = () =>
    void copyText(
      allocationTableText(result, headers),
      "toast.allocationTableCopied",
      "studio.recordCopyFailed",
    );
  const exportCsv = () => {
    const text = allocationTableText(result, headers);
    downloadBlob(
      new Blob([text], { type: "text/csv" }),
      exportFileName(`${title} ${t("sheet.allocation")}`, "csv"),
    );
    showToast(t("toast.allocationCsvExported"), "success");
  };
  return (
    <div className="sheet-panel" data-testid="sheet-allocation-result">
      <AllocationReceipts result={result} />
      <p className="sheet-strong">{t("sheet.resultsAssigned", { count: result.totalAssigned })}</p>
      <p className="sheet-muted">
        {t("sheet.allocSummary", {
          participants: result.participantCount,
          pool: result.poolSize,
          dup: result.duplicatesAllowed ? t("sheet.dupOn") : t("sheet.dupOff"),
        })}
      </p>
      {settings.showGroupedResult && (
        <ul className="sheet-cards">
          {result.grouped.slice(0, 500).map((group, i) => (
            <li key={i} className="sheet-card">
              <strong>{group.participant}</strong>
              <div>{group.results.join(", ")}</div>
            </li>
          ))}
        </ul>
      )}
      {settings.showTableResult && (
        <div className="sheet-table-wrap">
          <table className="sheet-table" data-testid="sheet-allocation-table">
            <thead>
              <tr>
                {headers.map((h) => (
                  <th key={h} scope="col">
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {result.rows.slice(0, 1000).map((row, i) => (
                <tr key={i}>
                  <td>{row.participant}</td>
                  <td>{row.drawNumber}</td>
                  <td>{row.result}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      <div className="sheet-actions">
        <button type="button" className="sheet-button" onClick={copyMessage}>
          <MessageSquareText size={16} aria-hidden /> {t("sheet.copyWhatsapp")}
        </button>
        <button type="button" className="sheet-button" onClick={copyTable}>
          <ClipboardCopy size={16} aria-hidden /> {t("sheet.copyTable")}
        </button>
        <button
          type="button"
          className="sheet-button"
          data-testid="sheet-export-allocation"
          onClick={exportCsv}
        >
          <Download size={16} aria-hidden /> {t("sheet.exportCsv")}
        </button>
      </div>
    </div>
  );
}

/** Past allocations of this sheet, newest first. */
export function AllocationHistory({ sheet }: { sheet: SpinSheet }) {
  const { t, meta } = useI18n();
  if (sheet.allocationHistory.length === 0) return null;
  return (
    <div className="sheet-panel">
      <h3 className="sheet-subtitle">{t("sheet.allocationHistory")}</h3>
      <ul className="sheet-history">
        {sheet.allocationHistory.map((h) => (
          <li key={h.id}>
            <span>{new Date(h.timestamp).toLocaleString(meta.tag)}</span>{" "}
            <span className="sheet-muted">
              {t("sheet.allocSummary", {
                participants: h.participantCount,
                pool: h.poolSize,
                dup: h.duplicatesAllowed ? t("sheet.dupOn") : t("sheet.dupOff"),
              })}
              {" · "}
              {t("sheet.resultsAssigned", { count: h.totalAssigned })}
            </span>
          </li>
        ))}
      </ul>
    </div>
  );
}
