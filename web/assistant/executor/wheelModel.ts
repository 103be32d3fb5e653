// What the executor needs to know of a wheel, as plain data. The studio hands in its own wheel
// records; only these fields are read, and undo keeps every other field as it finds it.

export interface QuilloEntry {
  readonly id: string;
  readonly text: string;
  readonly weight?: number;
  readonly enabled?: boolean;
}

export interface QuilloWheelSettings {
  readonly weightedEntries: boolean;
  readonly raffleMode: boolean;
  readonly winnerCount: number;
  readonly removeWinnerOnSpin: boolean;
  readonly removalStrategy: string;
  readonly allowDuplicateWinners: boolean;
}

export interface QuilloWheel {
  readonly id: string;
  readonly title: string;
  readonly entries: readonly QuilloEntry[];
  readonly settings: QuilloWheelSettings;
  readonly history: readonly { readonly id: string }[];
  readonly updatedAt?: string;
}

/** The whole wheel store as undo captures it. */
export interface WheelStoreState {
  readonly wheels: readonly QuilloWheel[];
  readonly activeWheelId: string | null;
}

/** An entry's share of the draw: eligible entries only, by scaled weight when weighted. */
export function oddsOf(wheel: Pick<QuilloWheel, "entries" | "settings">): Map<string, number> {
  const eligible = wheel.entries.filter((e) => e.enabled !== false && e.text.trim() !== "");
  const weightOf = (e: QuilloEntry) =>
    wheel.settings.weightedEntries ? Math.max(1, Math.round((e.weight ?? 1) * 1000)) : 1;
  const total = eligible.reduce((sum, e) => sum + weightOf(e), 0);
  return new Map(eligible.map((e) => [e.id, total > 0 ? weightOf(e) / total : 0]));
}
