import { Download, FileJson, FileText } from "lucide-react";
import { useI18n } from "../../base";
import { Dialog } from "../../ui";
import { useWheelLibrary } from "../store";
import { exportBackup, exportEntries } from "./fileActions";

/** Export: backups of the ticked or of all wheels, or their entries as CSV or text. */
export function BackupDialog({
  open,
  onClose,
}: {
  readonly open: boolean;
  readonly onClose: () => void;
}) {
  const { t, tp } = useI18n();
  const wheels = useWheelLibrary((s) => s.wheels);
  const ticked = wheels.filter((w) => w.enabled).length;
  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={t("backup.title")}
      eyebrow={t("backup.chooseWheels")}
      closeLabel={t("common.close")}
      className="backup-dialog"
    >
      <ul className="backup-dialog__choices">
        <li>
          <button
            type="button"
            className="backup-choice"
            data-testid="export-selected"
            onClick={() => exportBackup("selected") && onClose()}
          >
            <FileJson aria-hidden="true" size={18} />
            <strong>{t("backup.exportSelected")}</strong>
            <span className="studio-muted">
              {tp("backup.tickedWheels", ticked, { count: ticked })}
            </span>
          </button>
        </li>
        <li>
          <button
            type="button"
            className="backup-choice"
            data-testid="export-all"
            onClick={() => exportBackup("all") && onClose()}
          >
            <Download aria-hidden="true" size={18} />
            <strong>{t("backup.exportAll")}</strong>
            <span className="studio-muted">
              {tp("backup.savedWheels", wheels.length, { count: wheels.length })}
            </span>
          </button>
        </li>
        <li>
          <button
            type="button"
            className="backup-choice"
            data-testid="export-csv"
            onClick={() => exportEntries("csv") && onClose()}
          >
            <FileText aria-hidden="true" size={18} />
            <strong>{t("backup.exportCsv")}</strong>
            <span className="studio-muted">{t("backup.exportCsvHint")}</span>
          </button>
        </li>
        <li>
          <button
            type="button"
            className="backup-choice"
            data-testid="export-txt"
            onClick={() => exportEntries("txt") && onClose()}
          >
            <FileText aria-hidden="true" size={18} />
            <strong>{t("backup.exportTxt")}</strong>
            <span className="studio-muted">{t("backup.exportTxtHint")}</span>
          </button>
        </li>
      </ul>
    </Dialog>
  );
}
