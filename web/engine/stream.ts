// The seeded draw stream: HMAC-SHA-256 over (domain, block counter) keyed by the witness. Every
// operation here is fixed bit for bit, because an outside verifier replays it in another language.
import { sha256 as nobleSha256, type _SHA256 } from "@noble/hashes/sha2.js";
import { utf8Encode } from "./hash";
import { numberText } from "./numberText";
import { WITNESS_BYTES } from "./entropy";

export const MAX_EXACT_INTEGER = 9007199254740991; // 2^53 - 1
const TWO_POW_53 = 9007199254740992;
const TWO_POW_32 = 4294967296;
const MAX_UINT32 = 4294967295;
const BLOCK_BYTES = 32;
const SHA_BLOCK_BYTES = 64;

// HMAC-SHA-256 (RFC 2104) over noble's SHA-256, shaped for the stream: the key is always 32 bytes,
// and draws build tens of thousands of short streams, so the keyed states live in reusable hash
// objects instead of a new HMAC object per block. Reset is a clone of a pristine state.
const PRISTINE = nobleSha256.create();
const scratchInner = nobleSha256.create();
const scratchOuter = nobleSha256.create();
const pad = new Uint8Array(SHA_BLOCK_BYTES);
const innerDigest = new Uint8Array(BLOCK_BYTES);

function keyStates(key: Uint8Array, inner: _SHA256, outer: _SHA256): void {
  PRISTINE._cloneInto(inner);
  PRISTINE._cloneInto(outer);
  pad.fill(0x36);
  for (let i = 0; i < key.length; i++) pad[i]! ^= key[i]!;
  inner.update(pad);
  pad.fill(0x5c);
  for (let i = 0; i < key.length; i++) pad[i]! ^= key[i]!;
  outer.update(pad);
}

function finishInto(inner: _SHA256, outer: _SHA256, message: Uint8Array, out: Uint8Array): void {
  inner.update(message);
  inner.digestInto(innerDigest);
  outer.update(innerDigest);
  outer.digestInto(out);
}

// The four draw domains are encoded once, not per stream.
const domainCache = new Map<string, Uint8Array>();
function domainBytesOf(domain: string): Uint8Array {
  let bytes = domainCache.get(domain);
  if (!bytes) {
    bytes = utf8Encode(domain);
    if (domainCache.size < 16) domainCache.set(domain, bytes);
  }
  return bytes;
}

export class DrawStream {
  private readonly key: Uint8Array;
  private readonly domainBytes: Uint8Array;
  private block: Uint8Array = new Uint8Array(0);
  private offset = 0;
  private counter = 0;
  // Most draws read a single block, keyed in the shared scratch states; a stream that goes on
  // keeps its own keyed states and clones them per block (two compressions a block).
  private keyed: { inner: _SHA256; outer: _SHA256 } | undefined;
  private readonly message: Uint8Array;

  constructor(witness: Uint8Array, domain: string) {
    if (witness.length !== WITNESS_BYTES) {
      throw new RangeError(`A witness must be exactly 32 bytes; received ${witness.length}.`);
    }
    this.key = Uint8Array.from(witness);
    this.domainBytes = domainBytesOf(domain);
    this.message = new Uint8Array(this.domainBytes.length + 4);
    this.message.set(this.domainBytes);
  }

  /** Blocks produced so far. */
  get blocksProduced(): number {
    return this.counter;
  }

  /** Bytes consumed so far. */
  get bytesConsumed(): number {
    return this.counter === 0 ? 0 : (this.counter - 1) * BLOCK_BYTES + this.offset;
  }

  protected advance(): void {
    const n = this.domainBytes.length;
    const c = this.counter;
    this.message[n] = c >>> 24;
    this.message[n + 1] = (c >>> 16) & 255;
    this.message[n + 2] = (c >>> 8) & 255;
    this.message[n + 3] = c & 255;
    const block = this.block.length === BLOCK_BYTES ? this.block : new Uint8Array(BLOCK_BYTES);
    if (c === 0) {
      keyStates(this.key, scratchInner, scratchOuter);
    } else {
      if (!this.keyed) {
        this.keyed = { inner: nobleSha256.create(), outer: nobleSha256.create() };
        keyStates(this.key, this.keyed.inner, this.keyed.outer);
      }
      this.keyed.inner._cloneInto(scratchInner);
      this.keyed.outer._cloneInto(scratchOuter);
    }
    finishInto(scratchInner, scratchOuter, this.message, block);
    this.block = block;
    this.offset = 0;
    this.counter = (c + 1) >>> 0;
  }

  /** Lets tests feed chosen blocks; production streams always compute them. */
  protected setBlock(block: Uint8Array): void {
    this.block = block;
    this.offset = 0;
    this.counter = (this.counter + 1) >>> 0;
  }

  nextByte(): number {
    if (this.offset >= this.block.length) this.advance();
    return this.block[this.offset++]!;
  }

  nextUint32(): number {
    if (this.offset + 4 <= this.block.length) {
      const b = this.block;
      const o = this.offset;
      this.offset = o + 4;
      return b[o]! * 16777216 + ((b[o + 1]! << 16) | (b[o + 2]! << 8) | b[o + 3]!);
    }
    // Straddles two blocks: the rest of this one, then the start of the next.
    const b0 = this.nextByte();
    const b1 = this.nextByte();
    const b2 = this.nextByte();
    const b3 = this.nextByte();
    return b0 * 16777216 + ((b1 << 16) | (b2 << 8) | b3);
  }

  nextUint53(): number {
    const w1 = this.nextUint32();
    const w2 = this.nextUint32();
    return (w1 & 0x1fffff) * TWO_POW_32 + w2;
  }

  nextBelow(bound: number): number {
    if (!Number.isFinite(bound) || bound <= 1) return 0;
    if (!Number.isInteger(bound)) {
      throw new RangeError(`A draw bound must be an integer; asked for ${numberText(bound)}.`);
    }
    if (bound > MAX_EXACT_INTEGER) {
      throw new RangeError(
        `A draw cannot span more than 9007199254740991 outcomes; asked for ${numberText(bound)}.`,
      );
    }
    if (bound > MAX_UINT32) {
      const limit = TWO_POW_53 - (TWO_POW_53 % bound);
      let r = this.nextUint53();
      while (r >= limit) r = this.nextUint53();
      return r % bound;
    }
    // Built on 2^32 - 1, not 2^32: verifiers must reject exactly the same words.
    const limit = MAX_UINT32 - (MAX_UINT32 % bound);
    let r = this.nextUint32();
    while (r >= limit) r = this.nextUint32();
    return r % bound;
  }

  nextFloat(): number {
    return this.nextUint53() / TWO_POW_53;
  }

  shuffle<T>(items: readonly T[]): T[] {
    const out = items.slice();
    for (let i = out.length - 1; i >= 1; i--) {
      const j = this.nextBelow(i + 1);
      const t = out[i]!;
      out[i] = out[j]!;
      out[j] = t;
    }
    return out;
  }

  pickWeightedIndex(weights: ArrayLike<number>): number {
    return this.pickWeightedPrefix(weights, weights.length);
  }

  /** `pickWeightedIndex` over the first `length` weights, for pools that shrink in place. */
  pickWeightedPrefix(weights: ArrayLike<number>, length: number): number {
    const total = weightTotal(weights, length);
    if (total === 0) return this.nextBelow(length);
    let r = this.nextBelow(total);
    for (let i = 0; i < length; i++) {
      r -= weights[i]!;
      if (r < 0) return i;
    }
    return length - 1;
  }
}

/** The total `pickWeightedPrefix` divides, after the same checks and with the same errors. */
export function weightTotal(weights: ArrayLike<number>, length: number): number {
  if (length === 0) throw new RangeError("Cannot pick from an empty weight list.");
  let total = 0;
  for (let i = 0; i < length; i++) {
    const w = weights[i]!;
    if (!Number.isFinite(w) || w < 0) {
      throw new RangeError(
        `Weight ${i} is ${numberText(w)}; weights must be finite and not negative.`,
      );
    }
    total += w;
  }
  if (total > MAX_EXACT_INTEGER) {
    throw new RangeError(
      `Weights total ${numberText(total)}, beyond the 9007199254740991 a draw can divide exactly.`,
    );
  }
  return total;
}
