export {
  InlineReceipt,
  ReceiptSet,
  ReceiptTicket,
  type ReceiptProps,
  type ReceiptSetItem,
} from "./Receipts";
export {
  checkAndAnnounce,
  checkReceipt,
  copyRecord,
  copyText,
  groupedCommitment,
  recordIdentity,
  statusText,
  type ReceiptMode,
  type ReceiptStatus,
} from "./receiptCheck";
export { CheckOnVerifyLink, verifyLinkPath } from "./CheckOnVerifyLink";
export { useReceiptStatus, useReceiptStatuses } from "./receiptStatusStore";
