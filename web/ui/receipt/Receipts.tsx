import { useState } from "react";
import type { DrawRecord, ReplayInputs } from "../../engine";
import { t } from "../../base";
import { showToast } from "../toasts/toastStore";
import "./receipt.css";
import {
  checkAndAnnounce,
  checkReceipt,
  copyRecord,
  groupedCommitment,
  recordIdentity,
  statusText,
  type ReceiptStatus,
} from "./receiptCheck";
import { useReceiptStatus } from "./receiptStatusStore";

export interface ReceiptProps {
  readonly record: DrawRecord;
  /** Replay inputs when known; without them Check only tests the record's integrity. */
  readonly inputs?: ReplayInputs | undefined;
}

/** Check and Copy record, shared by every receipt widget. */
function ReceiptActions({
  record,
  inputs,
  onChecked,
  quietCopy = false,
}: ReceiptProps & {
  onChecked: (status: ReceiptStatus) => void;
  quietCopy?: boolean;
}) {
  return (
    <span className="receipt__actions">
      <button
        type="button"
        className="receipt__button"
        onClick={() => onChecked(checkAndAnnounce(record, inputs))}
      >
        {t("studio.checkRecord")}
      </button>
      <button
        type="button"
        className={quietCopy ? "receipt__button receipt__button--quiet" : "receipt__button"}
        onClick={() => void copyRecord(record)}
      >
        {t("studio.copyRecord")}
      </button>
    </span>
  );
}

/** One line: label, short commitment, status, Check and Copy record. */
export function InlineReceipt({ record, inputs, label }: ReceiptProps & { label?: string }) {
  const [status, setStatus] = useReceiptStatus(recordIdentity(record));
  return (
    <div
      className="receipt receipt--inline"
      data-receipt-status={status ? String(status.valid) : ""}
    >
      <span className="receipt__label">{label ?? t("studio.drawReceipt")}</span>
      <span aria-hidden="true"> · </span>
      <code className="receipt__commitment" title={record.commitment}>
        {record.commitment.slice(0, 12)}
      </code>
      {status && (
        <span className={`receipt__status receipt__status--${status.valid ? "valid" : "invalid"}`}>
          {statusText(status)}
        </span>
      )}
      <ReceiptActions record={record} inputs={inputs} onChecked={setStatus} />
    </div>
  );
}

/** The ticket of a single result: draw number, grouped commitment, status, Check. */
export function ReceiptTicket({
  record,
  inputs,
  drawNumber,
}: ReceiptProps & { drawNumber: number }) {
  const [status, setStatus] = useReceiptStatus(recordIdentity(record));
  const checked = status ? (status.valid ? "valid" : "invalid") : "unchecked";
  return (
    <div
      className={`receipt receipt--ticket receipt--${checked}`}
      data-receipt-status={status ? String(status.valid) : ""}
    >
      <div className="receipt__row">
        <span className="receipt__label">{t("studio.drawReceipt")}</span>
        <span className="receipt__number">{t("result.drawShort", { number: drawNumber })}</span>
      </div>
      <code className="receipt__commitment receipt__commitment--grouped" title={record.commitment}>
        {groupedCommitment(record)}
      </code>
      <div className="receipt__row">
        <span className="receipt__status" role="status">
          {status ? statusText(status) : record.engine}
        </span>
        <ReceiptActions record={record} inputs={inputs} onChecked={setStatus} quietCopy />
      </div>
    </div>
  );
}

export interface ReceiptSetItem extends ReceiptProps {
  readonly label: string;
}

/** Several records of one result (one per wheel or reel), checked together. */
export function ReceiptSet({ items }: { items: readonly ReceiptSetItem[] }) {
  const setId = items.map((i) => recordIdentity(i.record)).join("|");
  const [result, setResult] = useState<{ id: string; valid: boolean } | null>(null);
  const shown = result && result.id === setId ? result : null;
  const first = items[0];
  if (!first) return null;
  const check = () => {
    const valid = items.every((i) => checkReceipt(i.record, i.inputs).valid);
    setResult({ id: setId, valid });
    showToast(t(valid ? "result.allMatch" : "result.someDoNotMatch"), valid ? "success" : "error");
  };
  return (
    <div className="receipt receipt--set" data-receipt-status={shown ? String(shown.valid) : ""}>
      <div className="receipt__row">
        <span className="receipt__label">{t("result.receipts")}</span>
      </div>
      <ul className="receipt__list">
        {items.map((item, i) => (
          <li key={`${recordIdentity(item.record)}-${i}`}>
            <span>{item.label}</span>{" "}
            <code title={item.record.commitment}>{groupedCommitment(item.record)}</code>
          </li>
        ))}
      </ul>
      <div className="receipt__row">
        <span className="receipt__status" role="status">
          {shown
            ? t(shown.valid ? "result.allMatch" : "result.someDoNotMatch")
            : first.record.engine}
        </span>
        <button type="button" className="receipt__button" onClick={check}>
          {t("studio.checkRecord")}
        </button>
      </div>
    </div>
  );
}
