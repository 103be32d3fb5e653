import { encodeReceiptLink, type DrawRecord } from "../../engine";

/**
 * The /verify link of a one-name draw over a list (a pick or a captain). Those draws use the
 * list position as the candidate id, exactly as a receipt link rebuilds its candidates, so the
 * verification page can replay them.
 */
export function nameDrawVerifyPath(record: DrawRecord, names: readonly string[]): string {
  return `/verify${encodeReceiptLink({
    record,
    inputs: [...names],
    options: { winnerCount: 1, allowRepeats: false },
    kind: "sheet-rows",
  })}`;
}
