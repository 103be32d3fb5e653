import { t } from "../../../base";
import { defaultHeadingNumber, formulaHeadingNumber } from "./columns";
import { NEW_SHEET_TITLE } from "./types";

const NEW_SHEET = /^new sheet(?:\s+(\d+))?$/i;

/** "Column {n}" in the user's language. */
export function columnLabel(position: number): string {
  return t("sheet.columnN", { n: position });
}

/** A default sheet title shown in the user's language; other titles as stored. */
export function sheetDisplayTitle(title: string): string {
  const match = NEW_SHEET.exec(title.trim());
  if (!match) return title;
  const name = t("sheet.newSheet");
  return match[1] ? `${name} ${match[1]}` : name;
}

/** A default heading shown for its current position, a formula heading as the badge text. */
export function columnDisplayHeading(heading: string, position: number): string {
  if (heading.trim() === "" || defaultHeadingNumber(heading) !== undefined) {
    return columnLabel(position);
  }
  const formula = formulaHeadingNumber(heading);
  if (formula !== undefined) {
    const badge = t("sheet.formulaBadge");
    return formula ? `${badge} ${formula}` : badge;
  }
  return heading;
}

export { NEW_SHEET_TITLE };
