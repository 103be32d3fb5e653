import {
  checkRecordIntegrity,
  drawRecordJson,
  verifyDraw,
  type DrawRecord,
  type RecordVerdict,
  type ReplayInputs,
} from "../../engine";
import { t } from "../../base";
import { showToast } from "../toasts/toastStore";

export type ReceiptMode = "replay" | "integrity";

export interface ReceiptStatus {
  /** The record the status belongs to: commitment + ":" + witness. */
  readonly recordId: string;
  readonly mode: ReceiptMode;
  readonly valid: boolean;
  readonly verdict: RecordVerdict;
}

export function recordIdentity(record: DrawRecord): string {
  return `${record.commitment}:${record.witness}`;
}

/** The first 12 hex digits of the commitment in three groups of four. */
export function groupedCommitment(record: DrawRecord): string {
  return (record.commitment.slice(0, 12).match(/.{1,4}/g) ?? []).join(" ");
}

/** Replays the draw when its inputs are known, else checks the record on its own. */
export function checkReceipt(record: DrawRecord, inputs?: ReplayInputs): ReceiptStatus {
  const mode: ReceiptMode = inputs ? "replay" : "integrity";
  const verdict = inputs ? verifyDraw(record, inputs) : checkRecordIntegrity(record);
  return { recordId: recordIdentity(record), mode, valid: verdict.valid, verdict };
}

export function statusText(status: ReceiptStatus): string {
  if (status.mode === "replay") {
    return t(status.valid ? "studio.outcomeMatches" : "studio.outcomeDoesNotMatch");
  }
  return t(status.valid ? "studio.recordWellFormed" : "studio.recordDoesNotCheck");
}

/** Runs the check and announces its result. */
export function checkAndAnnounce(record: DrawRecord, inputs?: ReplayInputs): ReceiptStatus {
  const status = checkReceipt(record, inputs);
  showToast(statusText(status), status.valid ? "success" : "error");
  return status;
}

async function writeClipboard(text: string): Promise<void> {
  if (typeof navigator !== "undefined" && navigator.clipboard?.writeText) {
    await navigator.clipboard.writeText(text);
    return;
  }
  // Older web views: a hidden text area and the copy command.
  const area = document.createElement("textarea");
  area.value = text;
  area.setAttribute("readonly", "");
  area.style.position = "fixed";
  area.style.opacity = "0";
  document.body.append(area);
  area.select();
  const ok = document.execCommand("copy");
  area.remove();
  if (!ok) throw new Error("copy refused");
}

/** Copies text and reports with the given keys; never throws. */
export async function copyText(text: string, doneKey: string, failedKey: string): Promise<boolean> {
  try {
    await writeClipboard(text);
    showToast(t(doneKey), "success");
    return true;
  } catch {
    showToast(t(failedKey), "error");
    return false;
  }
}

/** Puts the record's JSON on the clipboard for an outside verifier. */
export function copyRecord(record: DrawRecord): Promise<boolean> {
  return copyText(drawRecordJson(record), "studio.recordCopied", "studio.recordCopyFailed");
}
