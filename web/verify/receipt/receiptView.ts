// What the receipt section shows for a receipt link, worked out apart from the view.
import {
  checkReceiptRows,
  decodeReceiptLink,
  RECEIPT_UNREADABLE,
  type ReceiptRow,
} from "../../engine";

export type ReceiptView =
  | { readonly kind: "none" }
  | { readonly kind: "unreadable" }
  | {
      readonly kind: "checked";
      readonly valid: boolean;
      /** The draw's assurance is "receipt": it proves rows came from this draw, nothing more. */
      readonly receiptScope: boolean;
      readonly commitment: string;
      readonly shortCommitment: string;
      readonly rows: readonly ReceiptRow[];
    };

const SHORT_COMMITMENT = 24;

/** Reads and checks the receipt in a location's fragment; never throws. */
export function receiptView(fragment: string): ReceiptView {
  const bundle = decodeReceiptLink(fragment);
  if (bundle === null) return { kind: "none" };
  if (bundle === RECEIPT_UNREADABLE) return { kind: "unreadable" };
  try {
    const { verdict, rows } = checkReceiptRows(bundle);
    const commitment = bundle.record.commitment;
    return {
      kind: "checked",
      valid: verdict.valid,
      receiptScope: verdict.valid && bundle.record.assurance === "receipt",
      commitment,
      shortCommitment: `${commitment.slice(0, SHORT_COMMITMENT)}…`,
      rows,
    };
  } catch {
    return { kind: "unreadable" };
  }
}

/** A drawn row's cells as one line. */
export function rowCellsText(row: ReceiptRow): string {
  return row.cells.join(" · ");
}
