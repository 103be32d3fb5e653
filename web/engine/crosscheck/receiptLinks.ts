/**
 * Receipt links for the cross-check: row draws over rows shaped as each tool makes them (a
 * wheel's or a reel's entry texts, a sheet's length-prefixed cells, a Teams roster's names),
 * encoded as the front end encodes them, and tampered copies: an edited cell, an edited outcome,
 * a changed witness, commitment or option, reordered or missing rows, and links that can no
 * longer be read at all. Everything random comes from the seeded `CaseRandom`.
 */
import { base64UrlDecode, base64UrlEncode } from "../base64url";
import { fromHex, toHex } from "../hash";
import { lengthPrefixedJoin } from "../join";
import {
  RECEIPT_PREFIX,
  encodeReceiptLink,
  receiptCandidates,
  type ReceiptBundle,
} from "../receiptLink";
import { recordedWinners } from "../recorded";
import type { CaseRandom } from "./generate";

export type RowShape = "wheel" | "sheet" | "slots" | "teams";

export interface LinkCase {
  id: string;
  /** The fragment, "#receipt=…". */
  link: string;
  /** What was changed from the original, when anything was. */
  change?: string;
}

const WORDS = [
  "Ann",
  "Bo",
  "Cy",
  "Dee",
  "Zoë",
  "日本",
  "🎉",
  "a|b",
  "3:x",
  "x\ud83c",
  " ",
  "",
  "Row",
];

function word(r: CaseRandom): string {
  return r.chance(0.2) ? `${r.pick(WORDS)} ${r.below(1000)}` : r.pick(WORDS);
}

function rowsOf(shape: RowShape, count: number, r: CaseRandom): string[] {
  return Array.from({ length: count }, () => {
    if (shape === "sheet") {
      return lengthPrefixedJoin(Array.from({ length: 1 + r.below(4) }, () => word(r)));
    }
    return word(r);
  });
}

/** A row draw over `shape` rows, recorded by the engine and encoded as a link. */
export function rowDraw(shape: RowShape, r: CaseRandom): ReceiptBundle {
  const count = r.chance(0.02) ? 2000 + r.below(2000) : r.below(40);
  const inputs = rowsOf(shape, count, r);
  const options = {
    winnerCount: 1 + r.below(r.chance(0.1) ? 60 : 5),
    allowRepeats: r.chance(0.3),
  };
  const bundle: ReceiptBundle = { inputs, options, kind: "sheet-rows", record: {} as never };
  const assurance = r.chance(0.2) ? "committed" : "receipt";
  bundle.record = recordedWinners(
    r.bytes(32),
    receiptCandidates(bundle),
    options,
    assurance,
  ).record;
  return bundle;
}

type Json = Record<string, unknown> & {
  record: Record<string, unknown> & { outcome: unknown[]; witness: string; commitment: string };
  inputs: unknown[];
  options: Record<string, unknown>;
};

function editJson(link: string, edit: (json: Json) => void): string {
  const bytes = base64UrlDecode(link.slice(RECEIPT_PREFIX.length))!;
  const json = JSON.parse(new TextDecoder().decode(bytes)) as Json;
  edit(json);
  return RECEIPT_PREFIX + base64UrlEncode(new TextEncoder().encode(JSON.stringify(json)));
}

function flipHexDigit(hex: string, r: CaseRandom): string {
  const bytes = fromHex(hex);
  if (!bytes || bytes.length === 0) return `${hex}0`;
  bytes[r.below(bytes.length)]! ^= 1 + r.below(255);
  return toHex(bytes);
}

const TAMPERINGS: ReadonlyArray<readonly [string, (link: string, r: CaseRandom) => string]> = [
  [
    "edit a row",
    (l, r) =>
      editJson(l, (j) => {
        if (j.inputs.length > 0) j.inputs[r.below(j.inputs.length)] = `${String(j.inputs[0])}!`;
        else j.inputs.push("new row");
      }),
  ],
  [
    "edit an outcome",
    (l, r) =>
      editJson(l, (j) => {
        const o = j.record.outcome;
        if (o.length === 0) return void o.push("0");
        o[r.below(o.length)] = r.chance(0.5) ? String(r.below(j.inputs.length + 2)) : "row";
      }),
  ],
  [
    "alter the witness",
    (l, r) => editJson(l, (j) => void (j.record.witness = flipHexDigit(j.record.witness, r))),
  ],
  [
    "alter the commitment",
    (l, r) => editJson(l, (j) => void (j.record.commitment = flipHexDigit(j.record.commitment, r))),
  ],
  ["reverse the rows", (l) => editJson(l, (j) => void j.inputs.reverse())],
  ["drop the last row", (l) => editJson(l, (j) => void j.inputs.pop())],
  [
    "change the winner count",
    (l) =>
      editJson(l, (j) => void (j.options.winnerCount = (Number(j.options.winnerCount) % 999) + 1)),
  ],
  [
    "flip repeats",
    (l) => editJson(l, (j) => void (j.options.allowRepeats = j.options.allowRepeats !== true)),
  ],
  ["another kind", (l) => editJson(l, (j) => void (j.kind = "wheel"))],
  [
    "cut the link short",
    (l, r) => l.slice(0, RECEIPT_PREFIX.length + r.below(l.length - RECEIPT_PREFIX.length)),
  ],
  [
    "a character outside the alphabet",
    (l, r) => {
      const at = RECEIPT_PREFIX.length + r.below(l.length - RECEIPT_PREFIX.length);
      return `${l.slice(0, at)}${r.pick(["+", "/", "=", "%", "é"])}${l.slice(at + 1)}`;
    },
  ],
];

/** `n` original links over every row shape, each followed by one or two tampered copies. */
export function receiptLinkCases(n: number, r: CaseRandom): LinkCase[] {
  const shapes: RowShape[] = ["wheel", "sheet", "slots", "teams"];
  const cases: LinkCase[] = [];
  for (let i = 0; i < n; i++) {
    const shape = shapes[i % shapes.length]!;
    const link = encodeReceiptLink(rowDraw(shape, r));
    cases.push({ id: `${shape}-${i}`, link });
    for (let k = 0, copies = 1 + r.below(2); k < copies; k++) {
      const [change, tamper] = r.pick(TAMPERINGS);
      cases.push({ id: `${shape}-${i}-${k}`, link: tamper(link, r), change });
    }
  }
  return cases;
}
