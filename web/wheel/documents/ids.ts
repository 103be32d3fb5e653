// Random bytes are taken from the secure source in blocks: one platform call per few hundred
// identifiers instead of one per identifier, which matters when a file adds 100,000 entries.
const POOL_BYTES = 16 * 256;
let pool: Uint8Array<ArrayBuffer> | null = null;
let used = POOL_BYTES;

const HEX = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, "0"));

function next16(c: Crypto): Uint8Array {
  if (!pool || used + 16 > POOL_BYTES) {
    pool = new Uint8Array(POOL_BYTES);
    c.getRandomValues(pool);
    used = 0;
  }
  const bytes = pool.subarray(used, used + 16);
  used += 16;
  return bytes;
}

/** A version 4 UUID from 16 secure random bytes. */
function uuidFrom(b: Uint8Array): string {
  const h = (i: number) => HEX[b[i] as number] as string;
  const version = HEX[((b[6] as number) & 0x0f) | 0x40] as string;
  const variant = HEX[((b[8] as number) & 0x3f) | 0x80] as string;
  return (
    h(0) +
    h(1) +
    h(2) +
    h(3) +
    "-" +
    h(4) +
    h(5) +
    "-" +
    version +
    h(7) +
    "-" +
    variant +
    h(9) +
    "-" +
    h(10) +
    h(11) +
    h(12) +
    h(13) +
    h(14) +
    h(15)
  );
}

/** A random UUID; a short random base-36 text where the platform offers no secure source. */
export function newId(): string {
  const c = globalThis.crypto;
  if (c && typeof c.getRandomValues === "function") return uuidFrom(next16(c));
  const bytes = new Uint8Array(10);
  // Identifiers decide nothing, so a non-crypto source is acceptable here.
  for (let i = 0; i < bytes.length; i++) bytes[i] = Math.floor(Math.random() * 256);
  return Array.from(bytes, (b) => b.toString(36).padStart(2, "0")).join("");
}

/** ISO 8601 UTC with milliseconds. */
export function nowIso(): string {
  return new Date().toISOString();
}
