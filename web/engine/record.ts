// Draw records: the receipt a draw leaves, its JSON text and its lenient reading.
import { inputDigest } from "./canonical";
import { sha256, toHex } from "./hash";
import { numberText } from "./numberText";
import type { Assurance, DrawRecord } from "./types";

export const ENGINE_NAME = "TurnakiEngine";
export const ENGINE_VERSION = "3.0.0";
export const ENGINE_MAJOR_VERSION = 3;

export function makeDrawRecord(
  domain: string,
  lines: readonly string[],
  witness: Uint8Array,
  outcome: readonly string[],
  assurance: Assurance = "receipt",
): DrawRecord {
  return {
    engine: ENGINE_NAME,
    engineVersion: ENGINE_VERSION,
    domain,
    inputDigest: inputDigest(domain, lines),
    witness: toHex(witness),
    commitment: toHex(sha256(witness)),
    outcome: outcome.slice(),
    assurance,
  };
}

/** The "Copy record" text: compact JSON with the keys in record order. */
export function drawRecordJson(record: DrawRecord): string {
  const ordered: DrawRecord = {
    engine: record.engine,
    engineVersion: record.engineVersion,
    domain: record.domain,
    inputDigest: record.inputDigest,
    witness: record.witness,
    commitment: record.commitment,
    outcome: record.outcome,
    assurance: record.assurance,
  };
  return JSON.stringify(ordered);
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The text form of a decoded JSON value, as JavaScript's String() gives it for plain JSON (arrays
 * joined by commas, objects as "[object Object]"), but walked without recursion and without calling
 * into the value, so hostile nesting or keys such as "toString" cannot make it throw.
 */
export function jsonValueText(value: unknown): string {
  if (!Array.isArray(value)) return scalarText(value);
  let out = "";
  const stack: { items: unknown[]; next: number }[] = [{ items: value, next: 0 }];
  while (stack.length > 0) {
    const frame = stack[stack.length - 1]!;
    if (frame.next >= frame.items.length) {
      stack.pop();
      continue;
    }
    const i = frame.next++;
    if (i > 0) out += ",";
    const item = frame.items[i];
    if (Array.isArray(item)) stack.push({ items: item, next: 0 });
    else if (item !== null && item !== undefined) out += scalarText(item);
  }
  return out;
}

function scalarText(value: unknown): string {
  switch (typeof value) {
    case "string":
      return value;
    case "number":
      return numberText(value);
    case "boolean":
      return value ? "true" : "false";
    case "undefined":
      return "undefined";
    case "object":
      return value === null ? "null" : "[object Object]";
    default:
      return "";
  }
}

/** A record from any decoded JSON value, or undefined. Hex syntax is the integrity check's job. */
export function parseDrawRecord(value: unknown): DrawRecord | undefined {
  if (!isObject(value)) return undefined;
  const { engine, engineVersion, domain, inputDigest, witness, commitment, outcome, assurance } =
    value;
  if (
    typeof engine !== "string" ||
    typeof engineVersion !== "string" ||
    typeof domain !== "string" ||
    typeof inputDigest !== "string" ||
    typeof witness !== "string" ||
    typeof commitment !== "string" ||
    !Array.isArray(outcome) ||
    (assurance !== "receipt" && assurance !== "committed")
  ) {
    return undefined;
  }
  return {
    engine,
    engineVersion,
    domain,
    inputDigest,
    witness,
    commitment,
    outcome: outcome.map(jsonValueText),
    assurance,
  };
}
