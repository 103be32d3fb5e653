import { describe, expect, it } from "vitest";
import { cleanItemTitle, fnv1a, hashAlias } from "./aliases";

describe("aliases", () => {
  // Worked out by hand from the FNV-1a definition over UTF-16 code units.
  it.each([
    ["", "library", 0x811c9dc5, "library-0ztntfp"], // six base-36 digits, padded to seven
    ["a", "library", 0xe40c292c, "library-1r9wi7g"],
    ["foobar", "template", 0xbf9cf968, "template-1h5yxyg"],
    ["local-teams", "library", 0xd8735497, "library-1o22aon"],
    ["cloud-é😀", "share", 0x5926cac5, "share-0oqicp1"], // a surrogate pair hashes as two units
  ])("%j hashes to %s", (key, prefix, hash, alias) => {
    expect(fnv1a(key)).toBe(hash);
    expect(hashAlias(prefix, key)).toBe(alias);
  });
});

describe("item titles", () => {
  it.each([
    ["Class\u0007 list", "Class list"],
    ["  Maths\n\t wheel \u0085", "Maths wheel"],
    ["\u0000\u001f\u007f", "Untitled item"],
    ["", "Untitled item"],
    ["x".repeat(121), "x".repeat(120)],
    [`${"y".repeat(119)}😀z`, `${"y".repeat(119)}😀`], // cut by characters, never mid-pair
    [`${"w".repeat(119)} tail`, "w".repeat(119)],
  ])("%j is shown as %j", (raw, shown) => {
    expect(cleanItemTitle(raw, "Untitled item")).toBe(shown);
  });
});
