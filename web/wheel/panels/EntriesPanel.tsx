import { useRef, useState } from "react";
import {
  ArrowDownAZ,
  ClipboardPaste,
  FileSpreadsheet,
  Scale,
  Sheet,
  Shuffle,
  Trash2,
} from "lucide-react";
import { Dialog, FileButton } from "../../ui";
import { useI18n } from "../../base";
import type { Wheel } from "../documents";
import { eligibleCount, useWheelLibrary } from "../store";
import { EntriesDetailsView } from "./EntriesDetailsView";
import { EntriesListView } from "./EntriesListView";
import { useDuplicateCount } from "./entryFigures";
import { useEntriesView } from "./entriesView";
import { importIntoWheel } from "./fileActions";
import { SheetsImportDialog } from "./SheetsImportDialog";

/** The clear confirmation: destructive, so it asks first. */
function ClearDialog({
  open,
  onClose,
  onConfirm,
}: {
  open: boolean;
  onClose: () => void;
  onConfirm: () => void;
}) {
  const { t } = useI18n();
  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={t("entries.clearTitle")}
      closeLabel={t("common.close")}
    >
      <p>{t("entries.clearBody")}</p>
      <div className="dialog-actions">
        <button type="button" className="studio-button" onClick={onClose}>
          {t("common.cancel")}
        </button>
        <button
          type="button"
          className="studio-button studio-button--danger"
          data-testid="clear-confirm"
          onClick={onConfirm}
        >
          {t("entries.clearConfirm")}
        </button>
      </div>
    </Dialog>
  );
}

/** What is on the wheel: the counts, the list tools, and the list or details editor. */
export function EntriesPanel({ wheel }: { readonly wheel: Wheel }) {
  const { t, tp, locale, formatNumber } = useI18n();
  const ops = useWheelLibrary.getState();
  const [view, setView] = useEntriesView();
  const [confirmClear, setConfirmClear] = useState(false);
  const [importing, setImporting] = useState(false);
  const [sheetsOpen, setSheetsOpen] = useState(false);
  const listRef = useRef<HTMLTextAreaElement>(null);
  const bulkRef = useRef<HTMLTextAreaElement>(null);
  const duplicateCount = useDuplicateCount(wheel.entries);
  const duplicates = wheel.settings.allowDuplicates ? 0 : (duplicateCount ?? 0);
  const empty = wheel.entries.length === 0;

  return (
    <section
      className="studio-card entries"
      aria-labelledby="entries-title"
      data-testid="entries-panel"
    >
      <div className="studio-card__header">
        <h2 id="entries-title" className="studio-card__title">
          {t("entries.title")}
        </h2>
        <span className="studio-muted" data-testid="entries-count">
          {t("entries.enabledTotal", {
            enabled: formatNumber(eligibleCount(wheel)),
            total: formatNumber(wheel.entries.length),
          })}
        </span>
        <button
          type="button"
          className="studio-button studio-button--quiet"
          data-testid="entries-clear"
          disabled={empty}
          onClick={() => setConfirmClear(true)}
        >
          <Trash2 aria-hidden="true" size={15} />
          {t("entries.clear")}
        </button>
      </div>
      <div className="entries__tools">
        <div className="segmented" role="group" aria-label={t("entries.view")}>
          {(["list", "details"] as const).map((v) => (
            <button
              key={v}
              type="button"
              aria-pressed={view === v}
              data-testid={`view-${v}`}
              onClick={() => setView(v)}
            >
              {t(v === "list" ? "entries.viewList" : "entries.viewDetails")}
            </button>
          ))}
        </div>
        <button
          type="button"
          className="studio-button"
          disabled={wheel.entries.length < 2}
          onClick={() => ops.shuffleEntries(wheel.id)}
        >
          <Shuffle aria-hidden="true" size={15} />
          {t("studio.shuffle")}
        </button>
        <button
          type="button"
          className="studio-button"
          disabled={wheel.entries.length < 2}
          onClick={() => ops.sortEntries(wheel.id, locale)}
        >
          <ArrowDownAZ aria-hidden="true" size={15} />
          {t("entries.sortAZ")}
        </button>
        <button
          type="button"
          className="studio-button"
          data-testid="remove-duplicates"
          disabled={duplicateCount === 0}
          onClick={() => ops.removeDuplicateEntries(wheel.id)}
        >
          {t("entries.removeDuplicates")}
        </button>
        <button
          type="button"
          className="studio-button"
          aria-pressed={wheel.settings.weightedEntries}
          data-testid="weights-toggle"
          onClick={() =>
            ops.updateSettings(wheel.id, { weightedEntries: !wheel.settings.weightedEntries })
          }
        >
          <Scale aria-hidden="true" size={15} />
          {t("studio.weights")}
        </button>
      </div>
      {duplicates > 0 && (
        <p className="entries__banner" role="status" data-testid="duplicates-banner">
          {tp("entries.duplicatesBanner", duplicates, { count: duplicates })}
        </p>
      )}
      <div className="entries__add-from">
        <span className="studio-muted">{t("entries.addFrom")}</span>
        <button
          type="button"
          className="studio-button studio-button--quiet"
          onClick={() => (view === "list" ? listRef : bulkRef).current?.focus()}
        >
          <ClipboardPaste aria-hidden="true" size={15} />
          {t("entries.pasteList")}
        </button>
        <FileButton
          accept=".csv,.xlsx,.txt"
          testId="entries-import"
          disabled={importing}
          onFile={async (file) => {
            setImporting(true);
            try {
              await importIntoWheel(wheel.id, file);
            } finally {
              setImporting(false);
            }
          }}
        >
          <FileSpreadsheet aria-hidden="true" size={15} />
          {t("entries.csvOrExcel")}
        </FileButton>
        <button
          type="button"
          className="studio-button studio-button--quiet"
          data-testid="sheets-import-open"
          onClick={() => setSheetsOpen(true)}
        >
          <Sheet aria-hidden="true" size={15} />
          {t("entries.sheetsImport")}
        </button>
      </div>
      {view === "list" ? (
        <EntriesListView wheel={wheel} areaRef={listRef} />
      ) : (
        <EntriesDetailsView wheel={wheel} bulkRef={bulkRef} />
      )}
      <SheetsImportDialog
        wheelId={wheel.id}
        open={sheetsOpen}
        onClose={() => setSheetsOpen(false)}
      />
      <ClearDialog
        open={confirmClear}
        onClose={() => setConfirmClear(false)}
        onConfirm={() => {
          ops.clearEntries(wheel.id);
          setConfirmClear(false);
        }}
      />
    </section>
  );
}
