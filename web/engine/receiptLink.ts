// Receipt links: a Spin Sheet row draw's record and its candidate rows, carried in the fragment of
// a /verify link (the fragment never reaches a server). Reading is defensive: a link is outside
// input, so every failure ends as "unreadable", never as an exception.
import { base64UrlDecode, base64UrlEncode } from "./base64url";
import { inputDigest, winnersLines } from "./canonical";
import { winners } from "./draws";
import { fromHex, utf8Encode } from "./hash";
import { splitLengthPrefixed } from "./join";
import { isBlank } from "./params";
import { drawRecordJson, jsonValueText, parseDrawRecord } from "./record";
import {
  DOMAINS,
  type DrawEntry,
  type DrawRecord,
  type RecordVerdict,
  type WinnerOptions,
} from "./types";
import { verifyDraw } from "./verify";

export interface ReceiptBundle {
  record: DrawRecord;
  /** One text per candidate row, in pool order: the row's cells, length-prefixed. */
  inputs: string[];
  options: { winnerCount: number; allowRepeats: boolean };
  kind: "sheet-rows";
}

export const RECEIPT_PREFIX = "#receipt=";
export const RECEIPT_UNREADABLE = "unreadable";
export const RECEIPT_LIMITS = {
  encodedLength: 4_000_000,
  inputs: 10_000,
  winnerCount: 999,
  outcome: 999,
} as const;

export function encodeReceiptLink(bundle: ReceiptBundle): string {
  const json = `{"record":${drawRecordJson(bundle.record)},"inputs":${JSON.stringify(bundle.inputs)},"options":${JSON.stringify({ winnerCount: bundle.options.winnerCount, allowRepeats: bundle.options.allowRepeats })},"kind":"sheet-rows"}`;
  return RECEIPT_PREFIX + base64UrlEncode(utf8Encode(json));
}

const strictUtf8 = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The bundle in a link's fragment; "unreadable" when it cannot be read within the limits; null
 * when the fragment carries no receipt at all.
 */
export function decodeReceiptLink(
  fragment: string,
): ReceiptBundle | typeof RECEIPT_UNREADABLE | null {
  if (!fragment.startsWith(RECEIPT_PREFIX)) return null;
  try {
    const encoded = fragment.slice(RECEIPT_PREFIX.length);
    if (encoded.length > RECEIPT_LIMITS.encodedLength) return RECEIPT_UNREADABLE;
    const bytes = base64UrlDecode(encoded);
    if (!bytes) return RECEIPT_UNREADABLE;
    const value: unknown = JSON.parse(strictUtf8.decode(bytes));
    if (!isObject(value)) return RECEIPT_UNREADABLE;
    const record = parseDrawRecord(value.record);
    if (!record || record.outcome.length > RECEIPT_LIMITS.outcome) return RECEIPT_UNREADABLE;
    const inputs = value.inputs;
    if (!Array.isArray(inputs) || inputs.length > RECEIPT_LIMITS.inputs) return RECEIPT_UNREADABLE;
    if (value.kind !== "sheet-rows") return RECEIPT_UNREADABLE;
    const options = isObject(value.options) ? value.options : {};
    const count = options.winnerCount;
    if (
      typeof count !== "number" ||
      !Number.isInteger(count) ||
      count < 1 ||
      count > RECEIPT_LIMITS.winnerCount
    ) {
      return RECEIPT_UNREADABLE;
    }
    return {
      record,
      inputs: inputs.map(jsonValueText),
      options: { winnerCount: count, allowRepeats: options.allowRepeats === true },
      kind: "sheet-rows",
    };
  } catch {
    return RECEIPT_UNREADABLE;
  }
}

/** The candidates a row draw was made from: row i has id "i" and the row's text. */
export function receiptCandidates(bundle: ReceiptBundle): DrawEntry[] {
  return bundle.inputs.map((text, i) => ({ id: String(i), text }));
}

function receiptOptions(bundle: ReceiptBundle): WinnerOptions {
  return {
    weighted: false,
    winnerCount: bundle.options.winnerCount,
    allowRepeats: bundle.options.allowRepeats,
  };
}

export interface ReceiptRow {
  /** Place in the draw order, from 0. */
  position: number;
  /** The recorded outcome text (a row index). */
  id: string;
  /** The row index, or null when the outcome names no candidate row. */
  rowIndex: number | null;
  /** The row's non-blank cells; the raw text when it is not length-prefixed. */
  cells: string[];
  mismatched: boolean;
}

export interface ReceiptRowCheck {
  verdict: RecordVerdict;
  rows: ReceiptRow[];
}

function rowIndexOf(id: string, rowCount: number): number | null {
  if (!/^(0|[1-9][0-9]*)$/.test(id)) return null;
  const index = Number(id);
  return index < rowCount ? index : null;
}

function cellsOf(text: string): string[] {
  const cells = splitLengthPrefixed(text);
  return cells ? cells.filter((c) => !isBlank(c)) : [text];
}

/** Which drawn positions to mark when the verdict is invalid; every position when unsure. */
function mismatchedPositions(bundle: ReceiptBundle, candidates: DrawEntry[]): Set<number> {
  const outcome = bundle.record.outcome;
  const all = new Set(outcome.map((_, k) => k));
  const witness = fromHex(bundle.record.witness);
  if (!witness || witness.length !== 32) return all;
  const options = receiptOptions(bundle);
  if (
    inputDigest(DOMAINS.winners, winnersLines(candidates, options)) !== bundle.record.inputDigest
  ) {
    return all;
  }
  try {
    const replayed = winners(witness, candidates, options).map((e) => e.id);
    const differing = new Set<number>();
    outcome.forEach((id, k) => {
      if (replayed[k] !== id) differing.add(k);
    });
    return differing.size > 0 ? differing : all;
  } catch {
    return all;
  }
}

/** Checks a receipt link's rows: the verdict, and each drawn row with its mismatch mark. */
export function checkReceiptRows(bundle: ReceiptBundle): ReceiptRowCheck {
  const candidates = receiptCandidates(bundle);
  const verdict = verifyDraw(bundle.record, {
    entries: candidates,
    options: receiptOptions(bundle),
  });
  const mismatched = verdict.valid ? new Set<number>() : mismatchedPositions(bundle, candidates);
  const rows = bundle.record.outcome.map((id, position) => {
    const rowIndex = rowIndexOf(id, bundle.inputs.length);
    return {
      position,
      id,
      rowIndex,
      cells: rowIndex === null ? [] : cellsOf(bundle.inputs[rowIndex]!),
      mismatched: mismatched.has(position),
    };
  });
  return { verdict, rows };
}
