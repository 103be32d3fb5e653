import type { AllocationSettings, SheetColumn, StoredAllocationSettings } from "./types";

const FLAG_DEFAULTS = {
  outputColumnName: "",
  defaultBlankQuantityToOne: true,
  allowDuplicateResults: false,
  shufflePool: true,
  preserveParticipantOrder: true,
  showGroupedResult: true,
  showTableResult: true,
  skipBlankParticipants: true,
} as const;

export function defaultAllocationSettings(columns: readonly SheetColumn[]): AllocationSettings {
  const id = (index: number) => columns[Math.min(index, columns.length - 1)]?.id ?? "";
  return {
    participantColumnId: id(0),
    quantityColumnId: id(1),
    poolColumnId: id(2),
    ...FLAG_DEFAULTS,
  };
}

/** The stored settings checked against the columns; read this way every time they are used. */
export function validateAllocationSettings(
  stored: StoredAllocationSettings,
  columns: readonly SheetColumn[],
): AllocationSettings {
  const defaults = defaultAllocationSettings(columns);
  const known = new Set(columns.map((c) => c.id));
  const pick = (value: string | undefined, fallback: string) =>
    value !== undefined && known.has(value) ? value : fallback;
  const participantColumnId = pick(stored.participantColumnId, defaults.participantColumnId);
  const quantityColumnId = pick(stored.quantityColumnId, defaults.quantityColumnId);
  let poolColumnId = pick(stored.poolColumnId, defaults.poolColumnId);
  if (poolColumnId === quantityColumnId) {
    const other = columns.find((c) => c.id !== participantColumnId && c.id !== quantityColumnId);
    if (other) poolColumnId = other.id;
  }
  const flag = <K extends keyof typeof FLAG_DEFAULTS>(key: K): AllocationSettings[K] =>
    (stored[key] ?? FLAG_DEFAULTS[key]) as AllocationSettings[K];
  return {
    participantColumnId,
    quantityColumnId,
    poolColumnId,
    outputColumnName: flag("outputColumnName"),
    defaultBlankQuantityToOne: flag("defaultBlankQuantityToOne"),
    allowDuplicateResults: flag("allowDuplicateResults"),
    shufflePool: flag("shufflePool"),
    preserveParticipantOrder: flag("preserveParticipantOrder"),
    showGroupedResult: flag("showGroupedResult"),
    showTableResult: flag("showTableResult"),
    skipBlankParticipants: flag("skipBlankParticipants"),
  };
}
