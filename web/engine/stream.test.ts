import { describe, expect, it } from "vitest";
import { DrawStream } from "./stream";
import { hexBytes, loadVectors, num } from "./testing/vectors";
import { toHex } from "./hash";

interface Op {
  op: string;
  bound?: number | string;
  items?: string[];
  weights?: (number | string)[];
  result?: unknown;
  error?: string;
  consumed: number;
}
interface StreamVectors {
  streams: { witness: string; domain: string; first96Bytes: string }[];
  scripts: { name: string; witness: string; domain: string; ops: Op[] }[];
  limits: { bound: number; limit: number }[];
}
const v = loadVectors<StreamVectors>("stream.json");

function apply(s: DrawStream, op: Op): unknown {
  switch (op.op) {
    case "nextByte":
      return s.nextByte();
    case "nextUint32":
      return s.nextUint32();
    case "nextUint53":
      return s.nextUint53();
    case "nextFloat":
      return s.nextFloat();
    case "nextBelow":
      return s.nextBelow(num(op.bound!));
    case "shuffle":
      return s.shuffle(op.items!);
    case "pickWeightedIndex":
      return s.pickWeightedIndex(op.weights!.map(num));
    default:
      throw new Error(`unknown op ${op.op}`);
  }
}

/** A stream fed with chosen blocks, to reach words a real stream almost never produces. */
class FedStream extends DrawStream {
  private readonly queue: Uint8Array[];
  constructor(words: number[]) {
    super(new Uint8Array(32), "test");
    const bytes = new Uint8Array(Math.ceil((words.length * 4) / 32) * 32);
    const view = new DataView(bytes.buffer);
    words.forEach((w, i) => view.setUint32(i * 4, w));
    this.queue = [];
    for (let at = 0; at < bytes.length; at += 32) this.queue.push(bytes.slice(at, at + 32));
  }
  protected override advance(): void {
    const next = this.queue.shift();
    if (!next) throw new Error("fed stream ran dry");
    this.setBlock(next);
  }
}

describe("DrawStream", () => {
  it.each(v.streams)("produces HMAC blocks for $domain", ({ witness, domain, first96Bytes }) => {
    const s = new DrawStream(hexBytes(witness), domain);
    const bytes = Uint8Array.from({ length: 96 }, () => s.nextByte());
    expect(toHex(bytes)).toBe(first96Bytes);
    expect(s.blocksProduced).toBe(3);
  });

  it.each(v.scripts)("script: $name", ({ witness, domain, ops }) => {
    const s = new DrawStream(hexBytes(witness), domain);
    for (const op of ops) {
      if (op.error !== undefined) {
        expect(() => apply(s, op)).toThrow(new RangeError(op.error));
      } else {
        expect(apply(s, op)).toEqual(op.result);
      }
      expect(s.bytesConsumed).toBe(op.consumed);
    }
  });

  it.each([0, 31, 33, 64])("refuses a witness of %i bytes", (n) => {
    expect(() => new DrawStream(new Uint8Array(n), "turnaki/winners/v1")).toThrow(
      new RangeError(`A witness must be exactly 32 bytes; received ${n}.`),
    );
  });

  it("keeps a private copy of the witness", () => {
    const witness = new Uint8Array(32);
    const a = new DrawStream(witness, "d");
    witness[0] = 1;
    expect(a.nextUint32()).toBe(new DrawStream(new Uint8Array(32), "d").nextUint32());
  });

  it.each([
    ["bound 2 redraws 0xFFFFFFFE and 0xFFFFFFFF", 2, [0xfffffffe, 0xffffffff, 7], 1, 12],
    ["bound 3 accepts 0xFFFFFFFE", 3, [0xfffffffe], 2, 4],
    ["bound 3 redraws 0xFFFFFFFF", 3, [0xffffffff, 5], 2, 8],
    ["bound 10 redraws from 4294967290", 10, [4294967290, 4294967289], 9, 8],
    ["bound 2^31 redraws the upper half", 2147483648, [2147483648, 2147483647], 2147483647, 8],
  ])("%s", (_name, bound, words, result, consumed) => {
    const s = new FedStream(words);
    expect(s.nextBelow(bound)).toBe(result);
    expect(s.bytesConsumed).toBe(consumed);
  });

  it("reads the largest 53-bit value from two all-ones words", () => {
    expect(new FedStream([0xffffffff, 0xffffffff]).nextUint53()).toBe(9007199254740991);
  });

  it("wide bounds redraw at or above their limit", () => {
    // Bound 2^32 + 1: limit 9007194961870847; the value 2^53 - 1 is rejected, the next accepted.
    const s = new FedStream([0xffffffff, 0xffffffff, 0, 0]);
    expect(s.nextBelow(4294967297)).toBe(0);
    expect(s.bytesConsumed).toBe(16);
  });

  it("does not modify the list it shuffles", () => {
    const items = ["a", "b", "c", "d"];
    const s = new DrawStream(new Uint8Array(32), "turnaki/shuffle/v1");
    const out = s.shuffle(items);
    expect(items).toEqual(["a", "b", "c", "d"]);
    expect([...out].sort()).toEqual(items);
  });

  it("never picks a zero weight", () => {
    const s = new DrawStream(new Uint8Array(32).fill(9), "turnaki/winners/v1");
    for (let i = 0; i < 300; i++) expect(s.pickWeightedIndex([0, 3, 0, 1, 0])).not.toBe(0);
  });

  it.each(v.limits)("bound $bound redraws at its limit $limit and accepts just below", (c) => {
    const { bound, limit } = c;
    const split = (x: number) => [Math.floor(x / 4294967296), x % 4294967296];
    if (bound <= 4294967295) {
      const s = new FedStream([limit, limit - 1].filter((w) => w <= 0xffffffff));
      expect(s.nextBelow(bound)).toBe((limit - 1) % bound);
    } else if (limit < 9007199254740992) {
      const s = new FedStream([...split(limit), ...split(limit - 1)]);
      expect(s.nextBelow(bound)).toBe((limit - 1) % bound);
      expect(s.bytesConsumed).toBe(16);
    } else {
      // Nothing is rejected: the largest value is accepted at once.
      const s = new FedStream([0xffffffff, 0xffffffff]);
      expect(s.nextBelow(bound)).toBe(9007199254740991 % bound);
      expect(s.bytesConsumed).toBe(8);
    }
  });
});
