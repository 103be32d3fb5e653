// What every grammar rule shares: the rule shape and the text forms the patterns are tested on.
import type { ParseContext, ParseResult } from "../results";

/** One rule: answers for the clause it recognises, null to let the next rule try. */
export type Rule = (t: string, ctx: ParseContext) => ParseResult | null;

export const I = "i";
export const rx = (source: string) => new RegExp(source, I);

/** Lower case with typographic apostrophes made plain, for pattern tests. */
export const lower = (text: string) => text.toLowerCase().replace(/[’ʼ‘`]/g, "'");

// A rule that offers choices reads each choice's own sentence with the whole grammar; the
// grammar registers itself here so the rule files need not import it back.
let clauseReader: ((text: string, ctx: ParseContext) => ParseResult) | null = null;

export function setClauseReader(reader: (text: string, ctx: ParseContext) => ParseResult): void {
  clauseReader = reader;
}

export function readClause(text: string, ctx: ParseContext): ParseResult {
  if (!clauseReader) throw new Error("the clause grammar is not loaded");
  return clauseReader(text, ctx);
}
