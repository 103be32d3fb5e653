import { Download, FileJson, FileText, type LucideIcon } from "lucide-react";
import { useI18n } from "../../base";
import { Dialog } from "../../ui";
import { useWheelLibrary } from "../store";
import { exportBackup, exportEntries } from "./fileActions";

/** One way to export: its icon, what it is and how much it takes. */
function ExportChoice({
  testId,
  icon: Icon,
  label,
  hint,
  onChoose,
}: {
  readonly testId: string;
  readonly icon: LucideIcon;
  readonly label: string;
  readonly hint: string;
  readonly onChoose: () => void;
}) {
  return (
    <li>
      <button type="button" className="backup-choice" data-testid={testId} onClick={onChoose}>
        <Icon aria-hidden="true" size={18} />
        <strong>{label}</strong>
        <span className="studio-muted">{hint}</span>
      </button>
    </li>
  );
}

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
        <ExportChoice
          testId="export-selected"
          icon={FileJson}
          label={t("backup.exportSelected")}
          hint={tp("backup.tickedWheels", ticked, { count: ticked })}
          onChoose={() => exportBackup("selected") && onClose()}
        />
        <ExportChoice
          testId="export-all"
          icon={Download}
          label={t("backup.exportAll")}
          hint={tp("backup.savedWheels", wheels.length, { count: wheels.length })}
          onChoose={() => exportBackup("all") && onClose()}
        />
        <ExportChoice
          testId="export-csv"
          icon={FileText}
          label={t("backup.exportCsv")}
          hint={t("backup.exportCsvHint")}
          onChoose={() => exportEntries("csv") && onClose()}
        />
        <ExportChoice
          testId="export-txt"
          icon={FileText}
          label={t("backup.exportTxt")}
          hint={t("backup.exportTxtHint")}
          onChoose={() => exportEntries("txt") && onClose()}
        />
      </ul>
    </Dialog>
  );
}
