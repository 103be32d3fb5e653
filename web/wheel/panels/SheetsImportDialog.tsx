import { useId, useRef, useState } from "react";
import { Dialog, showToast } from "../../ui";
import { SITE_API_BASE, useI18n } from "../../base";
import { useWheelLibrary } from "../store";

/** The link's column A, fetched by the Spin Sheet's reader (loaded only when asked for). */
async function readSheetLink(link: string, signal: AbortSignal): Promise<string[]> {
  const { importGoogleSheet } = await import("../../tools/sheet");
  return importGoogleSheet(link, { apiBase: SITE_API_BASE, signal });
}

async function messageKeyOf(error: unknown): Promise<string> {
  const { googleSheetsErrorKey } = await import("../../tools/sheet");
  return googleSheetsErrorKey(error);
}

/** "Import from Google Sheets": a link in, column A appended to the wheel as pasted lines. */
export function SheetsImportDialog({
  wheelId,
  open,
  onClose,
}: {
  readonly wheelId: string;
  readonly open: boolean;
  readonly onClose: () => void;
}) {
  const { t } = useI18n();
  const [link, setLink] = useState("");
  const [busy, setBusy] = useState(false);
  const [errorKey, setErrorKey] = useState<string | null>(null);
  const pending = useRef<AbortController | null>(null);
  const fieldId = useId();
  const hintId = useId();

  // Closing the dialog abandons a fetch in flight; its answer must not change the wheel.
  function close() {
    pending.current?.abort();
    pending.current = null;
    setBusy(false);
    setErrorKey(null);
    onClose();
  }

  async function submit() {
    const controller = new AbortController();
    pending.current?.abort();
    pending.current = controller;
    setBusy(true);
    setErrorKey(null);
    try {
      const values = await readSheetLink(link, controller.signal);
      if (controller.signal.aborted) return;
      const store = useWheelLibrary.getState();
      const before = store.wheels.find((w) => w.id === wheelId)?.entries.length ?? 0;
      if (values.length > 0) store.bulkAddEntries(wheelId, values.join("\n"));
      const after = useWheelLibrary.getState().wheels.find((w) => w.id === wheelId);
      const added = (after?.entries.length ?? before) - before;
      if (added === 0) {
        setErrorKey("toast.importNoEntries");
        return;
      }
      showToast(t("toast.entriesImported", { count: added }), "success");
      setLink("");
      close();
    } catch (error) {
      if (controller.signal.aborted) return;
      setErrorKey(await messageKeyOf(error));
    } finally {
      if (pending.current === controller) {
        pending.current = null;
        setBusy(false);
      }
    }
  }

  return (
    <Dialog
      open={open}
      onClose={close}
      title={t("entries.sheetsImport")}
      closeLabel={t("common.close")}
    >
      <form
        className="sheets-import"
        noValidate
        data-testid="sheets-import-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (!busy) void submit();
        }}
      >
        <label htmlFor={fieldId}>{t("entries.sheetsLinkLabel")}</label>
        <input
          id={fieldId}
          type="url"
          inputMode="url"
          autoComplete="off"
          spellCheck={false}
          className="studio-input"
          data-testid="sheets-import-link"
          placeholder="https://docs.google.com/spreadsheets/d/…"
          aria-describedby={hintId}
          aria-invalid={errorKey !== null}
          value={link}
          onChange={(event) => setLink(event.target.value)}
        />
        <p id={hintId} className="studio-muted">
          {t("entries.sheetsLinkHint")}
        </p>
        {errorKey && (
          <p className="sheets-import__error" role="alert" data-testid="sheets-import-error">
            {t(errorKey)}
          </p>
        )}
        <div className="dialog-actions">
          <button type="button" className="studio-button" onClick={close}>
            {t("common.cancel")}
          </button>
          <button
            type="submit"
            className="studio-button studio-button--primary"
            data-testid="sheets-import-submit"
            disabled={busy || link.trim() === ""}
          >
            {busy ? t("entries.sheetsImporting") : t("entries.sheetsImportAction")}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
