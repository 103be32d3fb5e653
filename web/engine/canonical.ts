// Canonical lines: the exact description of what a draw was drawn from. Their digest goes into the
// record, so any later edit of the list or the parameters shows.
import { sha256, toHex, utf8Encode } from "./hash";
import { lengthPrefixedJoin } from "./join";
import { numberText } from "./numberText";
import { normalizeSampleSize, normalizeTeamCount, normalizeWinnerCount } from "./params";
import type { DrawEntry, WinnerOptions } from "./types";

function weightText(weight: DrawEntry["weight"]): string {
  return weight === undefined || weight === null ? "1" : numberText(weight);
}

/** Every entry as given (eligible or not, untrimmed, stored weight), then the options. */
export function winnersLines(entries: readonly DrawEntry[], options: WinnerOptions = {}): string[] {
  const lines = entries.map((e) =>
    lengthPrefixedJoin([e.id, e.text, weightText(e.weight), String(e.enabled !== false)]),
  );
  lines.push(
    `weighted=${options.weighted === true}`,
    `count=${numberText(normalizeWinnerCount(options.winnerCount))}`,
    `repeats=${options.allowRepeats === true}`,
  );
  return lines;
}

export function teamsLines(names: readonly string[], teamCount: number | undefined): string[] {
  return [...names, `teams=${numberText(normalizeTeamCount(teamCount, names.length))}`];
}

export function shuffleLines(items: readonly string[]): string[] {
  return items.slice();
}

export function sampleLines(items: readonly string[], sampleSize: number | undefined): string[] {
  return [...items, `size=${numberText(normalizeSampleSize(sampleSize))}`];
}

/** The text D that is hashed: the bare domain, then "|" + length + ":" + line for each line. */
export function digestText(domain: string, lines: readonly string[]): string {
  let text = domain;
  for (const line of lines) text += `|${line.length}:${line}`;
  return text;
}

export function inputDigest(domain: string, lines: readonly string[]): string {
  return toHex(sha256(utf8Encode(digestText(domain, lines))));
}
