// Loads the shared engine vectors (testdata/engine/) for the unit tests.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const DIR = fileURLToPath(new URL("../../../testdata/engine/", import.meta.url));

export function loadVectors<T>(file: string): T {
  return JSON.parse(readFileSync(DIR + file, "utf8")) as T;
}

/** Vectors write non-finite numbers and negative zero as texts. */
export function num(value: number | string): number {
  if (typeof value === "number") return value;
  const special: Record<string, number> = { NaN, Infinity, "-Infinity": -Infinity, "-0": -0 };
  if (!(value in special)) throw new Error(`not a vector number: ${value}`);
  return special[value]!;
}

export function hexBytes(hex: string): Uint8Array {
  return Uint8Array.from(hex.match(/../g) ?? [], (h) => parseInt(h, 16));
}
