// Writes the shared engine vectors in testdata/engine/ (read by the front end's tests and the C++
// verifier's). Inputs are chosen by hand; expected values come from the engine and are
// cross-checked here against node:crypto and the worked examples, so review every diff by hand.
//   cd web && npx tsx scripts/engine-vectors.ts
import { createHash, createHmac } from "node:crypto";
import { writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import * as E from "../engine/index";
import { makeDrawRecord } from "../engine/record";
import { uniformFromBytes } from "../engine/entropy";
import { base64UrlEncode } from "../engine/base64url";

const OUT = fileURLToPath(new URL("../../testdata/engine/", import.meta.url));

function write(name: string, value: unknown): void {
  writeFileSync(OUT + name, JSON.stringify(value, null, 2) + "\n");
}

function assert(cond: boolean, what: string): void {
  if (!cond) throw new Error(`vector self-check failed: ${what}`);
}

const hex = E.toHex;
const bytes = (h: string): Uint8Array => E.fromHex(h)!;
const nodeSha = (b: Uint8Array): string => createHash("sha256").update(b).digest("hex");

// Witnesses used throughout.
const W_ZERO = "00".repeat(32);
const W_SEQ = Array.from({ length: 32 }, (_, i) => (i + 1).toString(16).padStart(2, "0")).join("");
const W_FF = "ff".repeat(32);
const W_A = nodeSha(new TextEncoder().encode("turnaki vector witness A"));
const W_B = nodeSha(new TextEncoder().encode("turnaki vector witness B"));

/** JSON cannot hold non-finite numbers; vectors write them as these texts. */
function num(n: number): number | string {
  if (Number.isNaN(n)) return "NaN";
  if (n === Infinity) return "Infinity";
  if (n === -Infinity) return "-Infinity";
  if (Object.is(n, -0)) return "-0";
  return n;
}
function doubleBits(n: number): string {
  const v = new DataView(new ArrayBuffer(8));
  v.setFloat64(0, n);
  return hex(new Uint8Array(v.buffer));
}

// ---------------------------------------------------------------- hash
{
  const text = (s: string): Uint8Array => E.utf8Encode(s);
  const sha = [
    { name: "empty", inputHex: "" },
    { name: "abc", inputHex: hex(text("abc")) },
    {
      name: "two blocks",
      inputHex: hex(text("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
    },
    { name: "55 bytes (padding fits one block)", inputHex: "61".repeat(55) },
    { name: "56 bytes (padding spills)", inputHex: "61".repeat(56) },
    { name: "64 bytes", inputHex: "61".repeat(64) },
  ].map((c) => {
    const d = hex(E.sha256(bytes(c.inputHex)));
    assert(d === nodeSha(bytes(c.inputHex)), `sha256 ${c.name}`);
    return { ...c, digest: d };
  });
  assert(
    sha[1]!.digest === "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
    "abc",
  );
  const hm = [
    { name: "RFC 4231 case 1", keyHex: "0b".repeat(20), messageHex: hex(text("Hi There")) },
    {
      name: "RFC 4231 case 2",
      keyHex: hex(text("Jefe")),
      messageHex: hex(text("what do ya want for nothing?")),
    },
    {
      name: "RFC 4231 case 6 (131-byte key is hashed first)",
      keyHex: "aa".repeat(131),
      messageHex: hex(text("Test Using Larger Than Block-Size Key - Hash Key First")),
    },
    { name: "64-byte key is used as it is", keyHex: "5a".repeat(64), messageHex: "00" },
    { name: "65-byte key is hashed", keyHex: "5a".repeat(65), messageHex: "00" },
    { name: "empty key and message", keyHex: "", messageHex: "" },
    {
      name: "first stream block of W_SEQ under turnaki/teams/v1 counter 2",
      keyHex: W_SEQ,
      messageHex: hex(text("turnaki/teams/v1")) + "00000002",
    },
  ].map((c) => {
    const mac = hex(E.hmacSha256(bytes(c.keyHex), bytes(c.messageHex)));
    const ref = createHmac("sha256", bytes(c.keyHex)).update(bytes(c.messageHex)).digest("hex");
    assert(mac === ref, `hmac ${c.name}`);
    return { ...c, mac };
  });
  assert(
    hm[0]!.mac === "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
    "rfc4231 1",
  );
  const fromHexCases = [
    "",
    "ABcd",
    "abc",
    "zz",
    "0g",
    "00ff",
    "FFFF",
    " 0",
    "0x00",
    "éé",
    "12\u0000",
  ].map((t) => ({ text: t, bytes: E.fromHex(t) === undefined ? null : hex(E.fromHex(t)!) }));
  assert(fromHexCases[1]!.bytes === "abcd" && fromHexCases[2]!.bytes === null, "fromHex examples");
  const utf = [
    { name: "ascii", text: "Ann" },
    { name: "two-byte", text: "é" },
    { name: "three-byte", text: "€" },
    { name: "emoji (surrogate pair)", text: "🎉" },
    { name: "lone high surrogate at the end", text: "a\ud83c" },
    { name: "lone low surrogate", text: "\udf89b" },
    { name: "low then high (both unpaired)", text: "\udf89\ud83c" },
    { name: "U+FFFD itself", text: "\ufffd" },
    { name: "NUL", text: "\u0000" },
  ].map((c) => ({ ...c, bytes: hex(E.utf8Encode(c.text)) }));
  assert(utf[4]!.bytes === "61efbfbd", "lone high surrogate");
  const cte = [
    { a: "", b: "", equal: true },
    { a: "00", b: "00", equal: true },
    { a: "00", b: "0000", equal: false },
    { a: "0001", b: "0002", equal: false },
    { a: "ff00", b: "0000", equal: false },
  ];
  for (const c of cte) assert(E.constantTimeEqual(bytes(c.a), bytes(c.b)) === c.equal, "cte");
  write("hash.json", {
    description:
      "Hash helpers. Byte strings are lowercase hex. sha256: inputHex -> digest. hmacSha256: keyHex, messageHex -> mac. fromHex: text -> bytes (hex) or null for no value. utf8Encode: text (UTF-16; lone surrogates appear as \\u escapes) -> bytes. constantTimeEqual: a, b (hex) -> equal.",
    sha256: sha,
    hmacSha256: hm,
    fromHex: fromHexCases,
    utf8Encode: utf,
    constantTimeEqual: cte,
  });
}

// ---------------------------------------------------------------- numbers
{
  const values = [
    0,
    -0,
    1,
    -1,
    2,
    25,
    999,
    2.5,
    2.25,
    0.5,
    0.1,
    0.3333333333333333,
    1 / 3,
    0.1 + 0.2,
    0.000001,
    0.0000015,
    1e-7,
    1.5e-7,
    0.0005,
    0.00149,
    123456789,
    1e20,
    1e21,
    1.5e21,
    123456789012345680000,
    9007199254740991,
    9007199254740992,
    4294967295,
    5e-324,
    2.2250738585072014e-308,
    1.7976931348623157e308,
    -1.5,
    -0.000001,
    -1e-7,
    100,
    1e6,
    12345.678,
    1e300,
    NaN,
    Infinity,
    -Infinity,
  ];
  const cases = values.map((v) => ({ value: num(v), bits: doubleBits(v), text: E.numberText(v) }));
  const expect: Record<string, string> = {
    "1e-7": "1e-7",
    "1.5e-7": "1.5e-7",
    "1e+21": "1e+21",
    "0.000001": "0.000001",
    "2.25": "2.25",
  };
  for (const c of cases) if (c.text in expect) assert(expect[c.text] === c.text, c.text);
  assert(E.numberText(-0) === "0" && E.numberText(1e21) === "1e+21", "number forms");
  write("numbers.json", {
    description:
      "Shortest round-trip number text, as written into canonical lines and messages. value: the number (non-finite and negative zero written as the texts NaN, Infinity, -Infinity, -0); bits: its IEEE-754 double, big-endian hex, authoritative; text: the expected form.",
    numberText: cases,
  });
}

// ---------------------------------------------------------------- join and split
{
  const joins = [
    [],
    [""],
    ["Ann", "Bo", ""],
    ["a|b", "c:d"],
    ["🎉"],
    ["x\ud83c"],
    ["", ""],
    ["3:Ann"],
  ].map((items) => ({ items, text: E.lengthPrefixedJoin(items) }));
  assert(joins[2]!.text === "3:Ann|2:Bo|0:" && joins[4]!.text === "2:🎉", "join examples");
  const splitTexts = [
    "",
    "0:",
    ":",
    "3:Ann|2:Bo|0:",
    "2:🎉",
    "3:a|b|1::",
    "0:|0:",
    "3:Ann|",
    "3:An",
    "3:Ann2:Bo",
    "x:abc",
    "-1:",
    "+1:a",
    " 1:a",
    "1.0:a",
    "abc",
    "|",
    "3:Ann|2:Bo|",
    "01:a",
    "1:a|:",
  ];
  const splits = splitTexts.map((text) => ({ text, items: E.splitLengthPrefixed(text) ?? null }));
  write("join.json", {
    description:
      "lengthPrefixedJoin: items -> text (lengths in UTF-16 code units). splitLengthPrefixed: text -> items, or null for no value (an empty length reads as 0; the empty text is the empty list).",
    join: joins,
    split: splits,
  });
}

// ---------------------------------------------------------------- weights and parameters
{
  type W = { weight?: number | string | null; weighted: boolean; scaled: number };
  const ws: W[] = [];
  const add = (weight: number | null | undefined, weighted: boolean): void => {
    const c: W = { weighted, scaled: E.scaledWeight(weight, weighted) };
    if (weight !== undefined) c.weight = weight === null ? null : num(weight);
    ws.push(c);
  };
  for (const w of [
    1,
    2,
    2.5,
    0.0005,
    0.0004,
    0.00149,
    0.0015,
    0.0025,
    0.0035,
    1e-7,
    999,
    1000.4,
    0.9995,
    0,
    -3,
    NaN,
    Infinity,
    1.0005,
    0.5,
  ])
    add(w, true);
  add(undefined, true);
  add(null, true);
  add(2.5, false);
  add(undefined, false);
  add(0, false);
  assert(
    E.scaledWeight(0.0005) === 1 && E.scaledWeight(2.5) === 2500 && E.scaledWeight(0.00149) === 1,
    "scaled examples",
  );
  const entryWeights = [2, 0.5, 0, -3, 1500, 999, 1e-7, NaN, Infinity, null, "2", true].map(
    (w) => ({
      weight: typeof w === "number" ? num(w) : w,
      result: E.entryWeight(w),
    }),
  );
  entryWeights.push({ weight: "absent", result: E.entryWeight(undefined) } as never);
  const counts = [undefined, null, 0, 1, 2.9, -3, -0.5, NaN, 1e21, 50].map((v) => ({
    ...(v === undefined ? {} : { value: v === null ? null : num(v) }),
    result: num(E.normalizeWinnerCount(v)),
  }));
  const teamCounts: { value?: number | string | null; names: number; result: number }[] = [];
  for (const [v, n] of [
    [3, 5],
    [10, 4],
    [0, 4],
    [undefined, 4],
    [2.7, 4],
    [-2, 4],
    [3, 0],
    [NaN, 3],
    [1, 1],
  ] as const) {
    teamCounts.push({
      ...(v === undefined ? {} : { value: num(v) }),
      names: n,
      result: E.normalizeTeamCount(v, n),
    });
  }
  const sizes = [undefined, 0, 3, 3.5, -2, NaN, 1e21].map((v) => ({
    ...(v === undefined ? {} : { value: num(v) }),
    result: num(E.normalizeSampleSize(v)),
  }));
  const blanks = [
    "",
    " ",
    "\t\n",
    "\u00a0",
    "\u0085",
    "\u3000",
    "\u2028",
    "\ufeff",
    "\u200b",
    "a",
    " a ",
    "\ud800",
    "\u180e",
  ].map((text) => ({ text, blank: E.isBlank(text) }));
  write("weights.json", {
    description:
      "scaledWeight: weight (a number, null, or the key left out for absent; NaN and Infinity written as texts), weighted -> scaled. entryWeight (the stored-weight rule used when reading record inputs): weight ('absent' = key missing) -> result. normalizeWinnerCount / normalizeTeamCount (with the number of names) / normalizeSampleSize: value (key left out = absent) -> result. blank: text -> whether it holds only white space as JavaScript's trim removes it (U+0009-000D, 0020, 00A0, 1680, 2000-200A, 2028, 2029, 202F, 205F, 3000, FEFF); a blank entry is never drawn.",
    scaledWeight: ws,
    entryWeight: entryWeights,
    winnerCount: counts,
    teamCount: teamCounts,
    sampleSize: sizes,
    blank: blanks,
  });
}

// ---------------------------------------------------------------- stream
{
  type Op = { op: string; [k: string]: unknown };
  const run = (witnessHex: string, domain: string, ops: Op[]): Op[] => {
    const s = new E.DrawStream(bytes(witnessHex), domain);
    return ops.map((o) => {
      const out: Op = { ...o };
      try {
        switch (o.op) {
          case "nextByte":
            out.result = s.nextByte();
            break;
          case "nextUint32":
            out.result = s.nextUint32();
            break;
          case "nextUint53":
            out.result = s.nextUint53();
            break;
          case "nextFloat":
            out.result = s.nextFloat();
            break;
          case "nextBelow":
            out.result = s.nextBelow(o.bound as number);
            break;
          case "shuffle":
            out.result = s.shuffle(o.items as unknown[]);
            break;
          case "pickWeightedIndex":
            out.result = s.pickWeightedIndex(o.weights as number[]);
            break;
          default:
            throw new Error(o.op);
        }
      } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        out.error = e.message;
      }
      if (typeof o.bound === "number") out.bound = num(o.bound);
      if (Array.isArray(o.weights)) out.weights = (o.weights as number[]).map(num);
      out.consumed = s.bytesConsumed;
      return out;
    });
  };
  const firstBytes = (w: string, d: string, n: number): string => {
    const s = new E.DrawStream(bytes(w), d);
    const b = new Uint8Array(n);
    for (let i = 0; i < n; i++) b[i] = s.nextByte();
    return hex(b);
  };
  const blocks = [];
  for (const [w, d] of [
    [W_ZERO, E.DOMAINS.winners],
    [W_SEQ, E.DOMAINS.teams],
    [W_FF, E.DOMAINS.shuffle],
    [W_A, E.DOMAINS.sample],
    [W_A, E.DOMAINS.winners],
    [W_A, "é/ünicode"],
  ] as const) {
    const b = firstBytes(w, d, 96);
    // Independent: block k is HMAC(witness, utf8(domain) || counter k big-endian).
    let ref = "";
    for (let k = 0; k < 3; k++) {
      const ctr = Buffer.alloc(4);
      ctr.writeUInt32BE(k);
      ref += createHmac("sha256", bytes(w))
        .update(Buffer.concat([Buffer.from(d, "utf8"), ctr]))
        .digest("hex");
    }
    assert(b === ref, `stream bytes ${d}`);
    blocks.push({ witness: w, domain: d, first96Bytes: b });
  }
  assert(blocks[3]!.first96Bytes !== firstBytes(W_A, E.DOMAINS.winners, 96), "domains differ");

  const firstWitness = (label: string, accept: (s: E.DrawStream) => boolean): string => {
    for (let i = 0; ; i++) {
      const w = nodeSha(new TextEncoder().encode(`${label} ${i}`));
      if (accept(new E.DrawStream(bytes(w), E.DOMAINS.winners))) return w;
    }
  };
  // A witness whose first word is at or above 2^31, so bound 2^31 visibly rejects it.
  const rejecting = firstWitness("turnaki vector reject", (s) => s.nextUint32() >= 2147483648);
  // A witness whose first 53-bit value is at or above the wide limit of bound 1.5 * 2^52.
  const wideBound = 6755399441055744;
  const wideLimit = 9007199254740992 - (9007199254740992 % wideBound);
  const wideRejecting = firstWitness(
    "turnaki vector wide reject",
    (s) => s.nextUint53() >= wideLimit,
  );

  const scripts = [
    {
      name: "block boundaries: 33rd byte starts block 1; a word straddles blocks",
      witness: W_SEQ,
      domain: E.DOMAINS.winners,
      ops: [
        ...Array.from({ length: 8 }, () => ({ op: "nextUint32" })),
        { op: "nextByte" },
        ...Array.from({ length: 7 }, () => ({ op: "nextUint32" })),
        { op: "nextUint32" },
        { op: "nextUint53" },
        { op: "nextFloat" },
      ],
    },
    {
      name: "bounds that consume nothing, and bound errors",
      witness: W_A,
      domain: E.DOMAINS.winners,
      ops: [
        { op: "nextBelow", bound: 1 },
        { op: "nextBelow", bound: 0 },
        { op: "nextBelow", bound: -5 },
        { op: "nextBelow", bound: NaN },
        { op: "nextBelow", bound: Infinity },
        { op: "nextBelow", bound: -Infinity },
        { op: "nextBelow", bound: 2.5 },
        { op: "nextBelow", bound: 9007199254740992 },
        { op: "nextBelow", bound: 1e300 },
        { op: "nextBelow", bound: 1.5 },
        { op: "nextBelow", bound: 2 },
        { op: "nextBelow", bound: 3 },
        { op: "nextBelow", bound: 6 },
        { op: "nextBelow", bound: 10 },
        { op: "nextBelow", bound: 100 },
        { op: "nextBelow", bound: 1000 },
        { op: "nextBelow", bound: 4294967295 },
        { op: "nextBelow", bound: 4294967296 },
        { op: "nextBelow", bound: 4294967297 },
        { op: "nextBelow", bound: 9007199254740991 },
      ],
    },
    {
      name: "narrow path rejects a word at or above the limit (bound 2^31)",
      witness: rejecting,
      domain: E.DOMAINS.winners,
      ops: [{ op: "nextBelow", bound: 2147483648 }],
    },
    {
      name: "wide path rejects a value at or above the limit (bound 1.5 * 2^52)",
      witness: wideRejecting,
      domain: E.DOMAINS.winners,
      ops: [{ op: "nextBelow", bound: wideBound }],
    },
    {
      name: "shuffle",
      witness: W_B,
      domain: E.DOMAINS.shuffle,
      ops: [
        { op: "shuffle", items: [] },
        { op: "shuffle", items: ["only"] },
        { op: "shuffle", items: ["a", "b"] },
        { op: "shuffle", items: ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j"] },
      ],
    },
    {
      name: "pickWeightedIndex",
      witness: W_B,
      domain: E.DOMAINS.winners,
      ops: [
        { op: "pickWeightedIndex", weights: [1] },
        { op: "pickWeightedIndex", weights: [0, 0, 0] },
        { op: "pickWeightedIndex", weights: [0, 5] },
        { op: "pickWeightedIndex", weights: [0, 1, 0] },
        { op: "pickWeightedIndex", weights: [2000, 1000] },
        { op: "pickWeightedIndex", weights: [1, 1, 1, 1000000] },
        { op: "pickWeightedIndex", weights: [] },
        { op: "pickWeightedIndex", weights: [2, -1] },
        { op: "pickWeightedIndex", weights: [1, NaN, -1] },
        { op: "pickWeightedIndex", weights: [Infinity] },
        { op: "pickWeightedIndex", weights: [9007199254740991, 1] },
        { op: "pickWeightedIndex", weights: [1.5, 1] },
        { op: "pickWeightedIndex", weights: [0.5, 0.5] },
        { op: "pickWeightedIndex", weights: [4294967296, 4294967296] },
      ],
    },
  ].map((s) => ({
    name: s.name,
    witness: s.witness,
    domain: s.domain,
    ops: run(s.witness, s.domain, s.ops),
  }));
  // Worked facts: 8 words fill one block; bound 1 consumes nothing; weights 2,-1 name weight 1.
  assert(scripts[0]!.ops[7]!.consumed === 32 && scripts[0]!.ops[8]!.consumed === 33, "boundaries");
  assert(
    scripts[1]!.ops[0]!.consumed === 0 &&
      scripts[1]!.ops[6]!.error === "A draw bound must be an integer; asked for 2.5.",
    "bounds",
  );
  assert(scripts[2]!.ops[0]!.consumed === 8, "narrow rejection");
  assert(
    scripts[5]!.ops[7]!.error === "Weight 1 is -1; weights must be finite and not negative.",
    "weights",
  );

  const limits = [2, 3, 6, 10, 100, 1000, 2147483648, 4294967295, 4294967296, 4294967297].map(
    (b) => ({
      bound: b,
      limit:
        b > 4294967295 ? 9007199254740992 - (9007199254740992 % b) : 4294967295 - (4294967295 % b),
    }),
  );
  const known: Record<number, number> = {
    2: 4294967294,
    3: 4294967295,
    6: 4294967292,
    10: 4294967290,
    100: 4294967200,
    1000: 4294967000,
    2147483648: 2147483648,
    4294967295: 4294967295,
    4294967296: 9007199254740992,
    4294967297: 9007194961870847,
  };
  for (const l of limits) assert(known[l.bound] === l.limit, `limit ${l.bound}`);

  const uniform = [
    "0000000000000000",
    "ffffffffffffffff",
    "001fffffffffffff",
    "ffe0000000000000",
    "0123456789abcdef",
    "8000000000000001",
  ].map((b) => ({ bytes: b, value: uniformFromBytes(bytes(b)) }));
  assert(uniform[1]!.value === 9007199254740991 / 9007199254740992, "uniform max");

  write("stream.json", {
    description:
      "DrawStream. streams: the first 96 bytes (blocks 0-2) for a witness and domain. scripts: operations run in order on one new stream; each op has its arguments (bound, items, weights; non-finite numbers as texts), then result or error (the exact range-error message), then consumed = bytes consumed from the stream so far. limits: the rejection limit for a bound (narrow path from 2^32 - 1, wide path from 2^53). uniform: uniformUnrecorded's 8 source bytes -> value.",
    streams: blocks,
    scripts,
    limits,
    uniform,
  });
}

// ---------------------------------------------------------------- canonical lines and draws
const annBo: E.DrawEntry[] = [
  { id: "a1", text: "Ann", weight: 2, enabled: true },
  { id: "b2", text: "Bo ", enabled: false },
];
const mixedEntries: E.DrawEntry[] = [
  { id: "e1", text: "Ann", weight: 2.5 },
  { id: "e2", text: "Bo|b:x", weight: 0.0005 },
  { id: "e3", text: "🎉 party", weight: 1e-7 },
  { id: "e4", text: "   ", weight: 3 },
  { id: "e5", text: "Cy", weight: 999, enabled: false },
  { id: "e6", text: "Dee\ud83c" },
  { id: "e7", text: "\u0085", weight: 1 },
  { id: "e8", text: "Eve", weight: 0.00149 },
  { id: "e9", text: "Fay", weight: 1e21 / 1e21 },
  { id: "e10", text: "\u00a0Gus\t" },
];
const names10 = ["Ann", "Bo", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jo"];

interface DrawCase {
  name: string;
  domain: string;
  witness: string;
  inputs: E.ReplayInputs;
}
const drawCases: DrawCase[] = [
  {
    name: "worked example: Ann and Bo, weighted",
    domain: E.DOMAINS.winners,
    witness: W_ZERO,
    inputs: { entries: annBo, options: { weighted: true, winnerCount: 1, allowRepeats: false } },
  },
  {
    name: "worked example: Ann and Bo, unweighted",
    domain: E.DOMAINS.winners,
    witness: W_ZERO,
    inputs: { entries: annBo, options: { weighted: false, winnerCount: 1, allowRepeats: false } },
  },
  {
    name: "mixed entries, weighted, 3 winners",
    domain: E.DOMAINS.winners,
    witness: W_A,
    inputs: {
      entries: mixedEntries,
      options: { weighted: true, winnerCount: 3, allowRepeats: false },
    },
  },
  {
    name: "mixed entries, unweighted, count above eligible",
    domain: E.DOMAINS.winners,
    witness: W_A,
    inputs: {
      entries: mixedEntries,
      options: { weighted: false, winnerCount: 50, allowRepeats: false },
    },
  },
  {
    name: "repeats, 5 winners from two entries",
    domain: E.DOMAINS.winners,
    witness: W_B,
    inputs: {
      entries: [
        { id: "x", text: "X" },
        { id: "y", text: "Y" },
      ],
      options: { weighted: false, winnerCount: 5, allowRepeats: true },
    },
  },
  {
    name: "count 2.9 draws 2",
    domain: E.DOMAINS.winners,
    witness: W_SEQ,
    inputs: {
      entries: mixedEntries,
      options: { weighted: true, winnerCount: 2.9, allowRepeats: false },
    },
  },
  {
    name: "count 0 and missing options",
    domain: E.DOMAINS.winners,
    witness: W_SEQ,
    inputs: { entries: mixedEntries },
  },
  {
    name: "weights 1 and 0.0004",
    domain: E.DOMAINS.winners,
    witness: W_FF,
    inputs: {
      entries: [
        { id: "big", text: "Big", weight: 1 },
        { id: "tiny", text: "Tiny", weight: 0.0004 },
      ],
      options: { weighted: true, winnerCount: 2, allowRepeats: false },
    },
  },
  {
    name: "all disabled or blank",
    domain: E.DOMAINS.winners,
    witness: W_A,
    inputs: {
      entries: [
        { id: "a", text: " ", weight: 1 },
        { id: "b", text: "B", enabled: false },
      ],
      options: { weighted: true, winnerCount: 1, allowRepeats: false },
    },
  },
  { name: "no entries", domain: E.DOMAINS.winners, witness: W_A, inputs: {} },
  {
    name: "weights beyond what a draw can divide",
    domain: E.DOMAINS.winners,
    witness: W_A,
    inputs: {
      entries: [
        { id: "a", text: "A", weight: 1e300 },
        { id: "b", text: "B" },
      ],
      options: { weighted: true, winnerCount: 1, allowRepeats: false },
    },
  },
  {
    name: "teams: 5 names into 3",
    domain: E.DOMAINS.teams,
    witness: W_A,
    inputs: { names: names10.slice(0, 5), teamCount: 3 },
  },
  {
    name: "teams: 10 teams for 4 names",
    domain: E.DOMAINS.teams,
    witness: W_B,
    inputs: { names: names10.slice(0, 4), teamCount: 10 },
  },
  {
    name: "teams: count 0 gives one team",
    domain: E.DOMAINS.teams,
    witness: W_B,
    inputs: { names: names10.slice(0, 4), teamCount: 0 },
  },
  {
    name: "teams: no names",
    domain: E.DOMAINS.teams,
    witness: W_B,
    inputs: { names: [], teamCount: 2 },
  },
  {
    name: "teams: names with bars, colons, emoji",
    domain: E.DOMAINS.teams,
    witness: W_SEQ,
    inputs: { names: ["a|b", "c:d", "🎉", "", "x\udc00"], teamCount: 2.5 },
  },
  {
    name: "shuffle: ten items",
    domain: E.DOMAINS.shuffle,
    witness: W_A,
    inputs: { items: names10 },
  },
  {
    name: "shuffle: one item",
    domain: E.DOMAINS.shuffle,
    witness: W_A,
    inputs: { items: ["solo"] },
  },
  { name: "shuffle: no items", domain: E.DOMAINS.shuffle, witness: W_A, inputs: {} },
  {
    name: "sample: 3 of 10",
    domain: E.DOMAINS.sample,
    witness: W_A,
    inputs: { items: names10, sampleSize: 3 },
  },
  {
    name: "sample: size 0",
    domain: E.DOMAINS.sample,
    witness: W_A,
    inputs: { items: names10, sampleSize: 0 },
  },
  {
    name: "sample: size 3.5 above the items",
    domain: E.DOMAINS.sample,
    witness: W_B,
    inputs: { items: ["p", "q"], sampleSize: 3.5 },
  },
];

function linesFor(domain: string, i: E.ReplayInputs): string[] {
  switch (domain) {
    case E.DOMAINS.winners:
      return E.winnersLines(i.entries ?? [], i.options ?? {});
    case E.DOMAINS.teams:
      return E.teamsLines(i.names ?? [], i.teamCount);
    case E.DOMAINS.shuffle:
      return E.shuffleLines(i.items ?? []);
    default:
      return E.sampleLines(i.items ?? [], i.sampleSize);
  }
}
function outcomeFor(domain: string, w: Uint8Array, i: E.ReplayInputs): string[] {
  switch (domain) {
    case E.DOMAINS.winners:
      return E.winners(w, i.entries ?? [], i.options ?? {}).map((e) => e.id);
    case E.DOMAINS.teams:
      return E.teamTexts(E.teams(w, i.names ?? [], i.teamCount));
    case E.DOMAINS.shuffle:
      return E.shuffle(w, i.items ?? []);
    default:
      return E.sample(w, i.items ?? [], i.sampleSize);
  }
}

const canonical = drawCases.map((c) => {
  const lines = linesFor(c.domain, c.inputs);
  return {
    name: c.name,
    domain: c.domain,
    inputs: c.inputs,
    lines,
    digestText: E.digestText(c.domain, lines),
    inputDigest: E.inputDigest(c.domain, lines),
  };
});
canonical.push({
  name: "no lines: D is the bare domain",
  domain: E.DOMAINS.shuffle,
  inputs: { items: [] },
  lines: [],
  digestText: E.DOMAINS.shuffle,
  inputDigest: E.inputDigest(E.DOMAINS.shuffle, []),
});
assert(
  canonical[0]!.digestText ===
    "turnaki/winners/v1|21:2:a1|3:Ann|1:2|4:true|22:2:b2|3:Bo |1:1|5:false|13:weighted=true|7:count=1|13:repeats=false",
  "worked digest text",
);
assert(
  canonical[0]!.inputDigest === nodeSha(Buffer.from(canonical[0]!.digestText, "utf8")),
  "digest",
);
assert(
  canonical[5]!.lines.at(-2) === "count=2" && canonical[6]!.lines.at(-2) === "count=1",
  "counts",
);
write("canonical.json", {
  description:
    "Canonical lines per domain. inputs use the replay-input shape (winners: entries + options; teams: names + teamCount; shuffle: items; sample: items + sampleSize); a weight key left out is an absent weight. lines: the canonical lines; digestText: the text D; inputDigest: hex SHA-256 of UTF-8 of D (lone surrogates as EF BF BD).",
  cases: canonical,
});

const draws = drawCases.map((c) => {
  const out: Record<string, unknown> = {
    name: c.name,
    domain: c.domain,
    witness: c.witness,
    inputs: c.inputs,
  };
  try {
    out.outcome = outcomeFor(c.domain, bytes(c.witness), c.inputs);
  } catch (e) {
    out.error = (e as Error).message;
  }
  return out;
});
assert(JSON.stringify(draws[0]!.outcome) === '["a1"]', "Ann wins");
assert((draws[4]!.outcome as string[]).length === 5, "repeats");
write("draws.json", {
  description:
    "Draw outcomes as record outcome texts (winner ids in draw order; one length-prefixed text per team; shuffled or sampled items) for a witness (hex) and replay inputs, or error: the exact message the draw fails with.",
  cases: draws,
});

// ---------------------------------------------------------------- records
const records = drawCases
  .filter((c) => c.domain !== E.DOMAINS.winners || !c.name.startsWith("weights beyond"))
  .map((c) => {
    const w = bytes(c.witness);
    const assurance: E.Assurance = c.name.startsWith("teams: 5") ? "committed" : "receipt";
    const record = makeDrawRecord(
      c.domain,
      linesFor(c.domain, c.inputs),
      w,
      outcomeFor(c.domain, w, c.inputs),
      assurance,
    );
    return {
      name: c.name,
      witness: c.witness,
      inputs: c.inputs,
      record,
      json: E.drawRecordJson(record),
    };
  });
assert(records[0]!.record.commitment === nodeSha(bytes(W_ZERO)), "commitment");
write("records.json", {
  description:
    "Records made by the recording variants (sample records built the same way): record fields, and json = the exact 'Copy record' text (compact, keys in record order).",
  cases: records,
});

// ---------------------------------------------------------------- parsing
{
  const good = records[0]!.record;
  const parseCases: { name: string; value: unknown }[] = [
    { name: "a record", value: good },
    { name: "extra keys are dropped", value: { ...good, extra: 1, winnerIndex: 0 } },
    { name: "committed", value: { ...good, assurance: "committed" } },
    {
      name: "outcome elements become text",
      value: {
        ...good,
        outcome: [1, 2.5, 1e21, true, null, "x", [1, [2, null], []], {}, { toString: 1 }, "\ud800"],
      },
    },
    { name: "assurance missing", value: { ...good, assurance: undefined } },
    { name: "assurance other", value: { ...good, assurance: "Receipt" } },
    { name: "outcome not a list", value: { ...good, outcome: "a1" } },
    { name: "witness not text", value: { ...good, witness: 5 } },
    { name: "engine missing", value: { ...good, engine: undefined } },
    {
      name: "hex not checked here",
      value: { ...good, witness: "zz", inputDigest: "", commitment: "ABC" },
    },
    { name: "a list", value: [good] },
    { name: "null", value: null },
    { name: "text", value: "record" },
  ];
  const drawRecordCases = parseCases.map((c) => {
    const value = JSON.parse(JSON.stringify(c.value)) as unknown;
    return { name: c.name, value, record: E.parseDrawRecord(value) ?? null };
  });
  assert(
    JSON.stringify(drawRecordCases[3]!.record!.outcome) ===
      JSON.stringify([
        "1",
        "2.5",
        "1e+21",
        "true",
        "null",
        "x",
        "1,2,,",
        "[object Object]",
        "[object Object]",
        "\ud800",
      ]),
    "outcome texts",
  );
  const inputsCases = [
    {
      name: "wheel inputs",
      value: { entries: annBo, options: { weighted: true, winnerCount: 1, allowRepeats: false } },
    },
    {
      name: "weights by the entry-weight rule; counts floored",
      value: {
        entries: [
          { id: "a", text: "A", weight: 1500 },
          { id: "b", text: "B", weight: 0 },
          { id: "c", text: "C", weight: "2" },
          { id: "d", text: "D", weight: 0.5, enabled: "no" },
        ],
        options: { weighted: 1, winnerCount: 2.9, allowRepeats: true },
      },
    },
    {
      name: "entries without text id or text are dropped",
      value: {
        entries: [{ id: 1, text: "A" }, { id: "b" }, "c", { id: "d", text: "D" }],
        options: {},
      },
    },
    {
      name: "unreadable counts are 1",
      value: { entries: [{ id: "a", text: "A" }], options: { winnerCount: "3" } },
    },
    {
      name: "negative count is 1",
      value: { entries: [{ id: "a", text: "A" }], options: { winnerCount: -4 } },
    },
    { name: "no kept entry", value: { entries: [{ id: "a" }], options: {} } },
    { name: "options missing", value: { entries: [{ id: "a", text: "A" }] } },
    { name: "entries not a list", value: { entries: {}, options: {} } },
  ].map((c) => ({ ...c, inputs: E.parseRecordInputs(c.value) ?? null }));
  const replayCases = [
    {
      name: "winners inputs taken as given",
      value: {
        entries: [
          { id: "a", text: "A", weight: 1500 },
          { id: "b", text: "B", weight: 0, enabled: false },
          { id: "c", text: "C", weight: "2", enabled: 0 },
          { id: 4, text: "D" },
        ],
        options: { weighted: true, winnerCount: 2.5, allowRepeats: "yes" },
      },
    },
    { name: "teams", value: { names: ["a", 1, null, true, ["x", "y"]], teamCount: 2 } },
    { name: "team count not a number is absent", value: { names: ["a"], teamCount: "2" } },
    { name: "sample", value: { items: ["a", "b"], sampleSize: 1 } },
    { name: "sample size not a number is absent", value: { items: ["a"], sampleSize: null } },
    { name: "not an object", value: [1, 2] },
  ].map((c) => ({ ...c, inputs: E.parseReplayInputs(c.value) }));
  write("parse.json", {
    description:
      "parseDrawRecord: value (any JSON) -> record or null; outcome elements become text as JavaScript's String() writes plain JSON values (numbers in the shortest form, true/false, null, arrays joined with commas with null written empty, objects as [object Object]). parseRecordInputs (stored wheel inputs): value -> inputs or null; weights by the entry-weight rule, enabled false only when exactly false, weighted/allowRepeats true only when exactly true, winnerCount max(1, floor) of a finite number else 1. parseReplayInputs (inputs handed to a verifier, taken as given): entries need text id and text, weight kept only when a number, enabled false only when exactly false, options booleans true only when exactly true, winnerCount/teamCount/sampleSize kept only when numbers (else absent), names/items elements turned into text as above.",
    parseDrawRecord: drawRecordCases,
    parseRecordInputs: inputsCases,
    parseReplayInputs: replayCases,
  });
}

// ---------------------------------------------------------------- verification
{
  type Json = Record<string, unknown>;
  const clone = <T>(v: T): T => JSON.parse(JSON.stringify(v)) as T;
  const find = (name: string) => records.find((r) => r.name === name)!;
  const base = find("mixed entries, weighted, 3 winners");
  const baseInputs = clone(base.inputs) as unknown as Json & { entries: Json[]; options: Json };
  const cases: {
    name: string;
    mode: "integrity" | "replay";
    record: Json;
    inputs?: Json;
    commitment?: string;
  }[] = [];
  const rec = (patch: Partial<E.DrawRecord>): Json => ({ ...clone(base.record), ...patch });
  const replay = (
    name: string,
    record: Json,
    inputs: Json = baseInputs,
    commitment?: string,
  ): void => {
    cases.push({
      name,
      mode: "replay",
      record,
      inputs,
      ...(commitment === undefined ? {} : { commitment }),
    });
  };
  const integrity = (name: string, record: Json): void =>
    void cases.push({ name, mode: "integrity", record });

  for (const r of records)
    replay(`replays: ${r.name}`, clone(r.record) as unknown as Json, clone(r.inputs) as Json);
  integrity("integrity: a good record", rec({}));
  for (const [engine, engineVersion] of [
    ["Turnaki Engine", "3.9.2"],
    ["TurnakiEngine", "4.0.0"],
    ["TurnakiEngine", ""],
    ["TurnakiEngine", "3"],
    ["TurnakiEngine", "v3.0"],
    ["TurnakiEngine", "2.9.0"],
    ["TurnakiEngine", "3.1.4"],
    ["TurnakiEngine", "3."],
    ["TurnakiEngine", "03.1"],
    ["TurnakiEngine", "33.0"],
    ["OtherEngine", "3.0.0"],
    ["turnakiengine", "3.0.0"],
    ["", "3.0.0"],
  ] as const) {
    integrity(
      `compatibility: ${JSON.stringify(engine)} ${JSON.stringify(engineVersion)}`,
      rec({ engine, engineVersion }),
    );
  }
  integrity(
    "integrity: witness of 62 hex digits",
    rec({ witness: base.record.witness.slice(0, 62) }),
  );
  integrity("integrity: witness with a g", rec({ witness: "g" + base.record.witness.slice(1) }));
  integrity("integrity: empty witness", rec({ witness: "" }));
  integrity(
    "integrity: upper-case commitment",
    rec({ commitment: base.record.commitment.toUpperCase() }),
  );
  integrity("integrity: other commitment", rec({ commitment: nodeSha(bytes(W_B)) }));
  replay(
    "witness of 62 hex digits: checks 4 to 6 absent",
    rec({ witness: base.record.witness.slice(0, 62) }),
  );
  replay("witness with a g", rec({ witness: "g" + base.record.witness.slice(1) }));
  replay("upper-case witness is accepted", rec({ witness: base.record.witness.toUpperCase() }));
  replay(
    "upper-case commitment fails check 4",
    rec({ commitment: base.record.commitment.toUpperCase() }),
  );
  replay(
    "upper-case input digest fails check 3",
    rec({ inputDigest: base.record.inputDigest.toUpperCase() }),
  );
  replay(
    "another witness with its own commitment",
    rec({ witness: W_B, commitment: nodeSha(bytes(W_B)) }),
  );
  {
    const i = clone(baseInputs);
    [i.entries[0], i.entries[1]] = [i.entries[1]!, i.entries[0]!];
    replay("two entries reordered", rec({}), i);
  }
  {
    const i = clone(baseInputs);
    i.entries[7]!.weight = 2.5;
    replay("a weight changed", rec({}), i);
  }
  {
    const i = clone(baseInputs);
    i.entries[0]!.enabled = false;
    replay("an entry switched off", rec({}), i);
  }
  {
    const i = clone(baseInputs);
    i.options.winnerCount = 2;
    replay("winner count changed", rec({}), i);
  }
  {
    const i = clone(baseInputs);
    i.entries[0]!.text = "ANN";
    replay("an entry's text edited, id kept", rec({}), i);
  }
  replay("outcome shortened", rec({ outcome: base.record.outcome.slice(0, 2) }));
  replay("outcome extended", rec({ outcome: [...base.record.outcome, "e1"] }));
  replay("outcome reordered", rec({ outcome: [...base.record.outcome].reverse() }));
  replay("committed without a published commitment", rec({ assurance: "committed" }));
  replay(
    "committed with the published commitment",
    rec({ assurance: "committed" }),
    baseInputs,
    base.record.commitment,
  );
  replay(
    "published commitment in upper case",
    rec({ assurance: "committed" }),
    baseInputs,
    base.record.commitment.toUpperCase(),
  );
  replay(
    "published commitment of another witness",
    rec({ assurance: "committed" }),
    baseInputs,
    nodeSha(bytes(W_B)),
  );
  replay("published commitment not hexadecimal", rec({}), baseInputs, "not hex");
  replay("published commitment empty", rec({}), baseInputs, "");
  replay("receipt with a published commitment", rec({}), baseInputs, base.record.commitment);
  replay(
    "committed, witness malformed, nothing published",
    rec({ assurance: "committed", witness: "abc" }),
  );
  {
    const s = find("sample: 3 of 10");
    const i = clone(s.inputs) as Json;
    delete i.sampleSize;
    replay("sample without sampleSize", clone(s.record) as unknown as Json, i);
  }
  replay("unknown domain", rec({ domain: "turnaki/winners/v2" }));
  replay(
    "teams record replayed as winners inputs",
    clone(find("teams: 5 names into 3").record) as unknown as Json,
    baseInputs,
  );
  {
    const entries = [
      { id: "a", text: "A", weight: 1e300 },
      { id: "b", text: "B" },
    ];
    const options = { weighted: true, winnerCount: 1, allowRepeats: false };
    const record = makeDrawRecord(E.DOMAINS.winners, E.winnersLines(entries, options), bytes(W_A), [
      "a",
    ]);
    replay("the replay's own error becomes check 6's detail", record as unknown as Json, {
      entries,
      options,
    });
  }
  {
    const entries = [
      { id: "a", text: "A" },
      { id: "b", text: "B" },
    ];
    const options = { weighted: false, winnerCount: 1e12, allowRepeats: true };
    const record = makeDrawRecord(E.DOMAINS.winners, E.winnersLines(entries, options), bytes(W_A), [
      "a",
      "b",
    ]);
    replay("a hostile winner count is refused before drawing", record as unknown as Json, {
      entries,
      options,
    });
  }
  {
    const s = find("teams: names with bars, colons, emoji");
    replay(
      "teams: team count changed",
      clone(s.record) as unknown as Json,
      { ...clone(s.inputs), teamCount: 3 } as Json,
    );
  }
  {
    const s = find("shuffle: ten items");
    const items = [...(s.inputs.items ?? [])];
    items[3] = items[3]!.toLowerCase();
    replay("shuffle: an item's case changed", clone(s.record) as unknown as Json, { items });
  }

  const verdicts = cases.map((c) => {
    const record = E.parseDrawRecord(c.record)!;
    assert(record !== undefined, `parse ${c.name}`);
    const verdict =
      c.mode === "integrity"
        ? E.checkRecordIntegrity(record)
        : E.verifyDraw(record, E.parseReplayInputs(c.inputs), c.commitment);
    return { ...c, verdict };
  });
  const get = (n: string) => verdicts.find((v) => v.name === n)!.verdict;
  assert(
    verdicts
      .filter((v) => v.name.startsWith("replays: "))
      .every((v) => v.verdict.valid === !v.record.assurance?.toString().startsWith("committed")),
    "records replay",
  );
  assert(get("integrity: witness of 62 hex digits").checks[1]!.detail === "31 bytes", "31 bytes");
  assert(
    get('compatibility: "TurnakiEngine" "4.0.0"').checks[0]!.detail ===
      "the record was drawn by version 4.0.0, this engine is 3.0.0",
    "4.0.0",
  );
  assert(
    get('compatibility: "TurnakiEngine" ""').checks[0]!.detail ===
      "the record was drawn by version (missing), this engine is 3.0.0",
    "missing",
  );
  assert(get('compatibility: "Turnaki Engine" "3.9.2"').valid, "3.9.2");
  assert(
    get("upper-case witness is accepted").valid &&
      !get("upper-case commitment fails check 4").valid,
    "case",
  );
  assert(
    get("sample without sampleSize").checks.length === 1 &&
      get("unknown domain").checks.length === 1,
    "single checks",
  );
  assert(
    get("committed with the published commitment").valid &&
      !get("committed without a published commitment").valid,
    "committed",
  );
  assert(get("published commitment in upper case").valid, "published upper case");
  write("verify.json", {
    description:
      "Verdicts. mode integrity: checkRecordIntegrity(parseDrawRecord(record)). mode replay: verifyDraw(parseDrawRecord(record), parseReplayInputs(inputs), commitment) where commitment, when present, is the commitment published beforehand. verdict: valid and the checks in order, each with name, passed and detail (key absent when there is none). A replay needing more than 100000 results, and more than the record holds, is refused before drawing with the detail shown.",
    cases: verdicts,
  });
}

// ---------------------------------------------------------------- receipt links
{
  const rows = [
    ["Ann", "Red", ""],
    ["Bo", "Blue", "x|y"],
    ["Cy", "", "🎉"],
    ["Dee", "Green", "  "],
    ["Eve", "a:b", "c"],
    ["Fay"],
    ["Gus", "Gold"],
    ["Hal", "Dee\ud83c"],
    ["Ivy", "Teal"],
    ["Jo", "Pink"],
  ].map((cells) => E.lengthPrefixedJoin(cells));
  const options = { winnerCount: 3, allowRepeats: false };
  const drawn = E.recordedWinners(
    bytes(W_A),
    rows.map((text, i) => ({ id: String(i), text })),
    { weighted: false, ...options },
  );
  const bundle: E.ReceiptBundle = {
    record: drawn.record,
    inputs: rows,
    options,
    kind: "sheet-rows",
  };
  const fragment = E.encodeReceiptLink(bundle);
  assert(fragment.startsWith("#receipt=eyJyZWNvcmQi"), "fragment prefix");
  const enc = (value: unknown): string =>
    E.RECEIPT_PREFIX + base64UrlEncode(new TextEncoder().encode(JSON.stringify(value)));
  const raw = (text: string): string => E.RECEIPT_PREFIX + base64UrlEncode(bytes(text));
  const withBundle = (patch: Record<string, unknown>): string =>
    enc({ ...JSON.parse(JSON.stringify(bundle)), ...patch });
  const withOptions = (o: Record<string, unknown>): string => withBundle({ options: o });
  const withOutcome = (outcome: string[]): string =>
    withBundle({ record: { ...bundle.record, outcome } });
  const valid = fragment.slice(E.RECEIPT_PREFIX.length);
  type Frag = string | { prefix: string; repeat: string; times: number };
  const decodeCases: { name: string; fragment: Frag }[] = [
    { name: "a link made by encodeReceiptLink", fragment },
    { name: "no receipt in the fragment", fragment: "#other=1" },
    { name: "empty fragment", fragment: "" },
    { name: "prefix is case-sensitive", fragment: "#Receipt=" + valid },
    { name: "nothing after the prefix", fragment: "#receipt=" },
    { name: "padding is not part of the alphabet", fragment: fragment + "==" },
    {
      name: "standard base64 characters + and / are refused",
      fragment: "#receipt=" + valid.slice(0, -4) + "+/+/",
    },
    { name: "a length no encoding produces", fragment: fragment + "A" },
    { name: "winnerCount 0", fragment: withOptions({ winnerCount: 0, allowRepeats: false }) },
    { name: "winnerCount 1000", fragment: withOptions({ winnerCount: 1000, allowRepeats: false }) },
    { name: "winnerCount 2.5", fragment: withOptions({ winnerCount: 2.5, allowRepeats: false }) },
    {
      name: "winnerCount as text",
      fragment: withOptions({ winnerCount: "3", allowRepeats: false }),
    },
    {
      name: "winnerCount 999 and allowRepeats other than true",
      fragment: withOptions({ winnerCount: 999, allowRepeats: "true" }),
    },
    { name: "options missing", fragment: withBundle({ options: undefined }) },
    { name: "kind other than sheet-rows", fragment: withBundle({ kind: "wheel" }) },
    {
      name: "outcome of 1000 elements",
      fragment: withOutcome(Array.from({ length: 1000 }, () => "0")),
    },
    {
      name: "outcome of 999 elements",
      fragment: withOutcome(Array.from({ length: 999 }, () => "0")),
    },
    {
      name: "10000 inputs",
      fragment: withBundle({ inputs: Array.from({ length: 10000 }, () => "") }),
    },
    {
      name: "10001 inputs",
      fragment: withBundle({ inputs: Array.from({ length: 10001 }, () => "") }),
    },
    { name: "inputs not a list", fragment: withBundle({ inputs: "0:" }) },
    {
      name: "inputs elements become text",
      fragment: withBundle({ inputs: [1, null, true, "x\ud800", ["a", "b"]] }),
    },
    {
      name: "record unreadable",
      fragment: withBundle({ record: { ...bundle.record, assurance: "none" } }),
    },
    { name: "not JSON", fragment: raw(hex(new TextEncoder().encode("{not json"))) },
    { name: "JSON but a list", fragment: enc([bundle]) },
    { name: "invalid UTF-8", fragment: raw("7b22ff22") },
    {
      name: "UTF-8 encoded surrogate",
      fragment: raw(
        hex(new TextEncoder().encode('{"record":"')) +
          "eda080" +
          hex(new TextEncoder().encode('"}')),
      ),
    },
    {
      name: "a byte-order mark before the JSON",
      fragment: raw("efbbbf" + hex(new TextEncoder().encode(JSON.stringify(bundle)))),
    },
    {
      name: "deep nesting",
      fragment: raw(hex(new TextEncoder().encode("[".repeat(100000) + "]".repeat(100000)))),
    },
    {
      name: "deep nesting inside an input",
      fragment: raw(
        hex(
          new TextEncoder().encode(
            JSON.stringify({ ...bundle, inputs: ["@"] }).replace(
              '"@"',
              "[".repeat(50000) + "]".repeat(50000),
            ),
          ),
        ),
      ),
    },
    {
      name: "longer than 4,000,000 characters",
      fragment: { prefix: "#receipt=", repeat: "A", times: 4000001 },
    },
  ];
  const expand = (f: Frag): string =>
    typeof f === "string" ? f : f.prefix + f.repeat.repeat(f.times);
  const decode = decodeCases.map((c) => {
    const result = E.decodeReceiptLink(expand(c.fragment));
    return { ...c, result: result === null ? "absent" : result };
  });
  const resultOf = (n: string) => decode.find((d) => d.name === n)!.result;
  for (const n of [
    "winnerCount 0",
    "winnerCount 1000",
    "winnerCount 2.5",
    "kind other than sheet-rows",
    "outcome of 1000 elements",
    "longer than 4,000,000 characters",
    "10001 inputs",
  ]) {
    assert(resultOf(n) === "unreadable", n);
  }
  assert(typeof resultOf("a link made by encodeReceiptLink") === "object", "round trip");

  const rowCases: { name: string; fragment: string }[] = [
    { name: "3 rows drawn without repeats from 10", fragment },
    {
      name: "one cell of one candidate changed",
      fragment: withBundle({
        inputs: rows.map((r, i) => (i === 4 ? E.lengthPrefixedJoin(["Eve", "a:b", "C"]) : r)),
      }),
    },
    {
      name: "one outcome index changed",
      fragment: withOutcome(
        bundle.record.outcome.map((id, k) => (k === 1 ? String((Number(id) + 1) % 10) : id)),
      ),
    },
    {
      name: "outcome naming no row",
      fragment: withOutcome([bundle.record.outcome[0]!, "x", "10"]),
    },
    {
      name: "witness not 32 bytes",
      fragment: withBundle({ record: { ...bundle.record, witness: "00" } }),
    },
    {
      name: "valid record, repeats allowed",
      fragment: (() => {
        const o = { winnerCount: 4, allowRepeats: true };
        const d = E.recordedWinners(
          bytes(W_B),
          rows.map((text, i) => ({ id: String(i), text })),
          { weighted: false, ...o },
        );
        return E.encodeReceiptLink({
          record: d.record,
          inputs: rows,
          options: o,
          kind: "sheet-rows",
        });
      })(),
    },
  ];
  const rowChecks = rowCases.map((c) => {
    const b = E.decodeReceiptLink(c.fragment);
    assert(typeof b === "object" && b !== null, `row case readable: ${c.name}`);
    return { ...c, ...E.checkReceiptRows(b as E.ReceiptBundle) };
  });
  assert(rowChecks[0]!.verdict.valid && rowChecks[0]!.rows.length === 3, "valid rows");
  assert(
    rowChecks[1]!.rows.every((r) => r.mismatched),
    "cell change marks all",
  );
  assert(
    rowChecks[2]!.rows.map((r) => r.mismatched).join() === "false,true,false",
    "one index marks one",
  );
  write("receipt-links.json", {
    description:
      "Receipt links. encode: bundle -> fragment. decode: fragment -> result, one of 'absent' (no #receipt= prefix), 'unreadable', or the bundle; a fragment given as {prefix, repeat, times} is prefix followed by repeat written times times. rows: the row check of a readable link: verdict (verifyDraw with candidates id 'i' / text inputs[i], weighted false and the bundle's options) and each drawn row {position, id, rowIndex (null when the id names no row), cells (non-blank cells; the raw text when not length-prefixed), mismatched}.",
    encode: [{ bundle, fragment }],
    decode,
    rows: rowChecks,
  });
}
