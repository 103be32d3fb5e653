// The only source of randomness for anything that decides an outcome. There is deliberately no
// fallback generator: without a secure source, draws are refused.

export const ENTROPY_UNAVAILABLE_MESSAGE =
  "TurnakiEngine requires crypto.getRandomValues; refusing to draw without it.";

export class TurnakiEntropyUnavailableError extends Error {
  override readonly name = "TurnakiEntropyUnavailableError";
  constructor() {
    super(ENTROPY_UNAVAILABLE_MESSAGE);
  }
}

export const WITNESS_BYTES = 32;
// getRandomValues refuses more than 65536 bytes per call.
const MAX_BYTES_PER_CALL = 65536;

type RandomValues = (array: Uint8Array) => unknown;

function secureSource(): RandomValues {
  const c = (globalThis as { crypto?: { getRandomValues?: unknown } }).crypto;
  const get = c?.getRandomValues;
  if (typeof get !== "function") throw new TurnakiEntropyUnavailableError();
  return (array) => (get as RandomValues).call(c, array);
}

export function secureRandomBytes(count: number): Uint8Array {
  const fill = secureSource();
  const out = new Uint8Array(count);
  try {
    for (let at = 0; at < count; at += MAX_BYTES_PER_CALL) {
      fill(out.subarray(at, Math.min(count, at + MAX_BYTES_PER_CALL)));
    }
  } catch {
    throw new TurnakiEntropyUnavailableError();
  }
  return out;
}

/** A new 32-byte witness for one draw; never derived from another witness, a clock or a counter. */
export function freshWitness(): Uint8Array {
  return secureRandomBytes(WITNESS_BYTES);
}

/** Many witnesses at once, one per draw of a long run, from a single call to the secure source. */
export function freshWitnesses(count: number): Uint8Array[] {
  const pool = secureRandomBytes(count * WITNESS_BYTES);
  return Array.from({ length: count }, (_, i) =>
    pool.subarray(i * WITNESS_BYTES, (i + 1) * WITNESS_BYTES),
  );
}

/** A uniform number in [0, 1) straight from the secure source, for places that keep no record. */
export function uniformUnrecorded(): number {
  return uniformFromBytes(secureRandomBytes(8));
}

export function uniformFromBytes(bytes: Uint8Array): number {
  const view = new DataView(bytes.buffer, bytes.byteOffset, 8);
  const w1 = view.getUint32(0);
  const w2 = view.getUint32(4);
  return ((w1 & 0x1fffff) * 4294967296 + w2) / 9007199254740992;
}
