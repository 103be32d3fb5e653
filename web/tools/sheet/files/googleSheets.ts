// Entries from a shared or published Google Sheet: column A of its CSV export.
import { parseCsv } from "./csv";

export type GoogleSheetsErrorCode = "invalid-link" | "private" | "too-large" | "unreachable";

export class GoogleSheetsImportError extends Error {
  constructor(readonly code: GoogleSheetsErrorCode) {
    super(`Google Sheets import failed: ${code}`);
    this.name = "GoogleSheetsImportError";
  }
}

/** The text key of each error's message. */
export function googleSheetsErrorKey(error: unknown): string {
  const code = error instanceof GoogleSheetsImportError ? error.code : "unreachable";
  switch (code) {
    case "invalid-link":
      return "entries.sheetsInvalidLink";
    case "private":
      return "entries.sheetsPrivate";
    case "too-large":
      return "entries.sheetsTooLarge";
    default:
      return "entries.sheetsError";
  }
}

export const SHEETS_DOCUMENT_HOST = "https://docs.google.com";
const ID = "[A-Za-z0-9_-]+";

/** The CSV export address of a sheet link, or an `invalid-link` error. */
export function googleSheetsCsvAddress(link: string): string {
  const input = link.trim();
  if (input === "") throw new GoogleSheetsImportError("invalid-link");
  if (/output=csv|export\?format=csv/i.test(input)) return input;
  const gid = /[?&#]gid=(\d+)/.exec(input)?.[1];
  const published = new RegExp(`/spreadsheets/d/e/(${ID})`).exec(input)?.[1];
  if (published) {
    const tab = gid !== undefined ? `&single=true&gid=${gid}` : "";
    return `${SHEETS_DOCUMENT_HOST}/spreadsheets/d/e/${published}/pub?output=csv${tab}`;
  }
  const shared =
    new RegExp(`/spreadsheets/d/(${ID})`).exec(input)?.[1] ??
    (new RegExp(`^${ID}$`).test(input) && input.length >= 20 ? input : undefined);
  if (!shared) throw new GoogleSheetsImportError("invalid-link");
  const tab = gid !== undefined ? `&gid=${gid}` : "";
  return `${SHEETS_DOCUMENT_HOST}/spreadsheets/d/${shared}/export?format=csv${tab}`;
}

const HEADER_WORDS = new Set([
  "name",
  "names",
  "entry",
  "entries",
  "item",
  "items",
  "prize",
  "prizes",
  "title",
]);

/** Column A's values: breaks folded, trimmed, empties dropped, a header word dropped. */
export function columnAValues(csv: string): string[] {
  const values = parseCsv(csv, ",")
    .map((row) => (row[0] ?? "").replace(/\s*[\r\n]+\s*/g, " ").trim())
    .filter((value) => value !== "");
  if (values.length > 1 && HEADER_WORDS.has(values[0]!.toLowerCase())) values.shift();
  return values;
}

function isHtml(response: Response): boolean {
  return (response.headers.get("content-type") ?? "").toLowerCase().includes("text/html");
}

export interface GoogleSheetsFetchOptions {
  readonly fetch?: typeof fetch;
  /** Where the web site's own endpoints live ("" for the page's own origin). */
  readonly apiBase?: string;
  readonly signal?: AbortSignal;
}

/** Fetches the sheet directly, else through the site's proxy, and returns column A's values. */
export async function importGoogleSheet(
  link: string,
  options: GoogleSheetsFetchOptions = {},
): Promise<string[]> {
  const doFetch = options.fetch ?? fetch;
  const address = googleSheetsCsvAddress(link);
  const init = { credentials: "omit" as const, signal: options.signal };
  try {
    const direct = await doFetch(address, init);
    if (direct.ok && !isHtml(direct)) return columnAValues(await direct.text());
  } catch {
    // Blocked or offline: the site's proxy is tried next.
  }
  let proxied: Response;
  try {
    proxied = await doFetch(
      `${options.apiBase ?? ""}/api/sheets?url=${encodeURIComponent(address)}`,
      init,
    );
  } catch {
    throw new GoogleSheetsImportError("unreachable");
  }
  if (proxied.status === 413) throw new GoogleSheetsImportError("too-large");
  if (proxied.status >= 500) throw new GoogleSheetsImportError("unreachable");
  // A page instead of CSV (a single-page fallback where no proxy runs) is never imported.
  if (!proxied.ok || isHtml(proxied)) throw new GoogleSheetsImportError("private");
  return columnAValues(await proxied.text());
}
