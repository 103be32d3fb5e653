import { describe, expect, it } from "vitest";
import { lengthPrefixedJoin } from "./join";
import {
  checkReceiptRows,
  decodeReceiptLink,
  encodeReceiptLink,
  receiptCandidates,
  type ReceiptBundle,
  type ReceiptRowCheck,
} from "./receiptLink";
import { recordedWinners } from "./recorded";
import { loadVectors } from "./testing/vectors";

type Fragment = string | { prefix: string; repeat: string; times: number };
const v = loadVectors<{
  encode: { bundle: ReceiptBundle; fragment: string }[];
  decode: { name: string; fragment: Fragment; result: unknown }[];
  rows: ({ name: string; fragment: string } & ReceiptRowCheck)[];
}>("receipt-links.json");

const expand = (f: Fragment) => (typeof f === "string" ? f : f.prefix + f.repeat.repeat(f.times));

describe("receipt links", () => {
  it.each(v.encode)("encodes a bundle", ({ bundle, fragment }) => {
    expect(encodeReceiptLink(bundle)).toBe(fragment);
  });

  it.each(v.decode)("decodes: $name", ({ fragment, result }) => {
    expect(decodeReceiptLink(expand(fragment)) ?? "absent").toEqual(result);
  });

  it.each(v.rows)("checks rows: $name", ({ fragment, verdict, rows }) => {
    const bundle = decodeReceiptLink(fragment) as ReceiptBundle;
    expect(checkReceiptRows(bundle)).toEqual({ verdict, rows });
  });

  it("round-trips rows with emoji, bars and lone surrogates", () => {
    const inputs = [
      ["🎉", "a|b"],
      ["x\udc00", ""],
      ["日本", "3:c"],
    ].map(lengthPrefixedJoin);
    const options = { winnerCount: 2, allowRepeats: false };
    const bundle: ReceiptBundle = { inputs, options, kind: "sheet-rows", record: {} as never };
    bundle.record = recordedWinners(
      new Uint8Array(32).fill(3),
      receiptCandidates(bundle),
      options,
    ).record;
    const link = encodeReceiptLink(bundle);
    expect(link.startsWith("#receipt=eyJyZWNvcmQi")).toBe(true);
    const back = decodeReceiptLink(link) as ReceiptBundle;
    expect(back).toEqual(bundle);
    expect(checkReceiptRows(back).verdict.valid).toBe(true);
  });

  it("reads random garbage as unreadable without throwing", () => {
    const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const bytes = new Uint8Array(4000);
    crypto.getRandomValues(bytes);
    for (let n = 0; n < 200; n++) {
      const text = Array.from(bytes.subarray(n * 20, n * 20 + 20), (b) => alphabet[b & 63]).join(
        "",
      );
      expect(decodeReceiptLink(`#receipt=${text}`)).toBe("unreadable");
    }
  });
});
