import { scaledWeight } from "../../engine";
import type { HistoryEntry } from "../documents";

export type ResultOdds =
  | { readonly kind: "equal"; readonly count: number }
  | { readonly kind: "weighted"; readonly count: number; readonly chance: number }
  | { readonly kind: "unknown" };

/** The odds a recorded single-winner draw gave its winner, from the replay inputs. */
export function resultOdds(entry: HistoryEntry): ResultOdds {
  const inputs = entry.recordInputs;
  if (!inputs || inputs.options.winnerCount !== 1) return { kind: "unknown" };
  const counted = inputs.entries.filter((e) => e.enabled);
  if (counted.length === 0) return { kind: "unknown" };
  const weights = counted.map((e) => scaledWeight(e.weight, inputs.options.weighted));
  if (weights.every((w) => w === weights[0])) return { kind: "equal", count: counted.length };
  const index =
    entry.winnerEntryId !== undefined
      ? counted.findIndex((e) => e.id === entry.winnerEntryId)
      : counted.findIndex((e) => e.text === entry.winnerText);
  if (index < 0) return { kind: "unknown" };
  const total = weights.reduce((a, b) => a + b, 0);
  return { kind: "weighted", count: counted.length, chance: (weights[index] as number) / total };
}

/** Ordinal category of a place in the language (one, two, few, other …). */
export function ordinalCategory(place: number, tag: string): Intl.LDMLPluralRule {
  try {
    return new Intl.PluralRules(tag, { type: "ordinal" }).select(place);
  } catch {
    return "other";
  }
}
