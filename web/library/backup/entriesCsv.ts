import type { ImportedEntry, ImportedList, ListWheel } from "./listTypes";

// The entries CSV has its own quoting rules (a quote opens a cell only after nothing but white
// space, which is then dropped), so it is read by this small state machine rather than by a
// general CSV library, whose rules differ exactly there.

const BOM = "\uFEFF";
const WHITE = /^\s*$/;

/** Rows of cells; a row ends at LF, CR or CR LF outside quotes. */
export function readCsvRows(source: string): string[][] {
  const text = source.startsWith(BOM) ? source.slice(1) : source;
  const rows: string[][] = [];
  let row: string[] = [];
  let cell = "";
  let quoted = false;
  const n = text.length;
  let i = 0;
  while (i < n) {
    const c = text.charCodeAt(i);
    if (quoted) {
      const close = text.indexOf('"', i);
      if (close < 0) {
        cell += text.slice(i);
        break;
      }
      cell += text.slice(i, close);
      if (text.charCodeAt(close + 1) === 34) {
        cell += '"';
        i = close + 2;
      } else {
        quoted = false;
        i = close + 1;
      }
      continue;
    }
    if (c === 44 /* , */) {
      row.push(cell);
      cell = "";
      i++;
    } else if (c === 10 || c === 13) {
      row.push(cell);
      rows.push(row);
      row = [];
      cell = "";
      i += c === 13 && text.charCodeAt(i + 1) === 10 ? 2 : 1;
    } else if (c === 34 /* " */ && WHITE.test(cell)) {
      cell = "";
      quoted = true;
      i++;
    } else {
      // Copy the run of ordinary characters in one step.
      let j = i + 1;
      while (j < n) {
        const d = text.charCodeAt(j);
        if (d === 44 || d === 10 || d === 13 || d === 34) break;
        j++;
      }
      cell += text.slice(i, j);
      i = j;
    }
  }
  if (cell !== "" || row.length > 0) {
    row.push(cell);
    rows.push(row);
  }
  return rows;
}

const HEADER = ["wheel", "entry", "weight", "enabled", "color"];
const OFF = new Set(["false", "0", "no", "off"]);
const COLOUR = /^#[0-9a-f]{3,8}$/i;

function isHeader(row: readonly string[] | undefined): boolean {
  if (!row || row.length !== HEADER.length) return false;
  return row.every((cell, i) => {
    const name = cell.trim().toLowerCase();
    return name === HEADER[i] || (i === 4 && name === "colour");
  });
}

function weightOf(cell: string | undefined): number {
  const trimmed = (cell ?? "").trim();
  const n = trimmed === "" ? Number.NaN : Number(trimmed);
  return Number.isFinite(n) && n > 0 ? n : 1;
}

/** The lists of an entries CSV: by wheel with the five-column header, else every cell. */
export function readEntriesCsv(source: string): ImportedList[] {
  const rows = readCsvRows(source);
  if (isHeader(rows[0])) {
    const lists = new Map<string, ImportedEntry[]>();
    for (let r = 1; r < rows.length; r++) {
      const [title = "", text = "", weight, enabled, color] = rows[r] as string[];
      if (text === "") continue;
      const colour = (color ?? "").trim();
      const entry: ImportedEntry = {
        text,
        weight: weightOf(weight),
        enabled: !OFF.has((enabled ?? "").trim().toLowerCase()),
        ...(COLOUR.test(colour) ? { color: colour } : {}),
      };
      const key = title.trim();
      const list = lists.get(key);
      if (list) list.push(entry);
      else lists.set(key, [entry]);
    }
    return [...lists].map(([title, entries]) => ({ title, entries }));
  }
  const entries: ImportedEntry[] = [];
  for (const row of rows) {
    for (const cell of row) {
      const text = cell.trim();
      if (text !== "") entries.push({ text, weight: 1, enabled: true });
    }
  }
  return entries.length > 0 ? [{ title: "", entries }] : [];
}

/** A cell, quoted when it holds a quote, comma, CR or LF, or starts or ends with white space. */
export function csvCell(value: string): string {
  return /["\r\n,]|^\s|\s$/.test(value) ? `"${value.replace(/"/g, '""')}"` : value;
}

/** The entries CSV of the given wheels, rows ending with CR LF. */
export function writeEntriesCsv(wheels: readonly ListWheel[]): string {
  const lines = [HEADER.join(",")];
  for (const wheel of wheels) {
    for (const e of wheel.entries) {
      lines.push(
        [
          csvCell(wheel.title),
          csvCell(e.text),
          String(e.weight),
          e.enabled ? "true" : "false",
          csvCell(e.color ?? ""),
        ].join(","),
      );
    }
  }
  return lines.map((line) => `${line}\r\n`).join("");
}
