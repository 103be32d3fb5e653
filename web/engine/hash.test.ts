import { describe, expect, it } from "vitest";
import { constantTimeEqual, fromHex, hmacSha256, sha256, toHex, utf8Encode } from "./hash";
import { hexBytes, loadVectors } from "./testing/vectors";

interface HashVectors {
  sha256: { name: string; inputHex: string; digest: string }[];
  hmacSha256: { name: string; keyHex: string; messageHex: string; mac: string }[];
  fromHex: { text: string; bytes: string | null }[];
  utf8Encode: { name: string; text: string; bytes: string }[];
  constantTimeEqual: { a: string; b: string; equal: boolean }[];
}
const v = loadVectors<HashVectors>("hash.json");

describe("hash helpers", () => {
  it.each(v.sha256)("sha256: $name", ({ inputHex, digest }) => {
    expect(toHex(sha256(hexBytes(inputHex)))).toBe(digest);
  });

  it.each(v.hmacSha256)("hmacSha256: $name", ({ keyHex, messageHex, mac }) => {
    expect(toHex(hmacSha256(hexBytes(keyHex), hexBytes(messageHex)))).toBe(mac);
  });

  it.each(v.fromHex)("fromHex($text)", ({ text, bytes }) => {
    const got = fromHex(text);
    expect(got === undefined ? null : toHex(got)).toBe(bytes);
  });

  it.each(v.utf8Encode)("utf8Encode: $name", ({ text, bytes }) => {
    expect(toHex(utf8Encode(text))).toBe(bytes);
  });

  it.each(v.constantTimeEqual)("constantTimeEqual($a, $b)", ({ a, b, equal }) => {
    expect(constantTimeEqual(hexBytes(a), hexBytes(b))).toBe(equal);
  });

  it("round-trips every byte value through hex", () => {
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    expect(fromHex(toHex(all))).toEqual(all);
    expect(fromHex(toHex(all).toUpperCase())).toEqual(all);
  });

  it("rejects a long text with one bad digit at the very end", () => {
    expect(fromHex("ab".repeat(500_000) + "0z")).toBeUndefined();
  });
});
