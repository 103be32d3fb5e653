// Turning spreadsheet cells into the texts a sheet holds.

const pad = (n: number) => String(n).padStart(2, "0");

/** A date as its UTC day, with the UTC time only when it is not midnight; invalid: empty. */
export function dateCellText(date: Date): string {
  if (Number.isNaN(date.getTime())) return "";
  const day = `${date.getUTCFullYear()}-${pad(date.getUTCMonth() + 1)}-${pad(date.getUTCDate())}`;
  const h = date.getUTCHours();
  const m = date.getUTCMinutes();
  const s = date.getUTCSeconds();
  if (h === 0 && m === 0 && s === 0) return day;
  return s === 0 ? `${day} ${pad(h)}:${pad(m)}` : `${day} ${pad(h)}:${pad(m)}:${pad(s)}`;
}

/** Any other value: its text with each run of line breaks (and the space around it) as one space. */
export function plainCellText(value: string | number | boolean): string {
  const text = String(value);
  // Most cells hold no line break; they only need trimming.
  if (!text.includes("\n") && !text.includes("\r")) return text.trim();
  return text.replace(/\s*[\r\n]+\s*/g, " ").trim();
}

type Obj = Record<string, unknown>;

/** A cell value as a spreadsheet library gives it (rich text, formulas, links, dates, errors). */
export function cellText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (value instanceof Date) return dateCellText(value);
  if (typeof value === "string" || typeof value === "number" || typeof value === "boolean") {
    return plainCellText(value);
  }
  if (typeof value === "object") {
    const cell = value as Obj;
    if (Array.isArray(cell.richText)) {
      return plainCellText(
        cell.richText.map((part) => (typeof part?.text === "string" ? part.text : "")).join(""),
      );
    }
    if ("result" in cell) return cellText(cell.result);
    if ("formula" in cell || "sharedFormula" in cell) return "";
    if (typeof cell.text === "string" || typeof cell.text === "object") return cellText(cell.text);
    if ("error" in cell) return "";
  }
  return "";
}
