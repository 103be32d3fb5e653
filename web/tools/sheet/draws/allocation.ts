import { freshWitness, recordedShuffle, type DrawRecord } from "../../../engine";
import { nonBlankLines, readLines } from "../model/lines";
import { newId, nowIso } from "../model/sheets";
import type {
  AllocationGroup,
  AllocationResult,
  AllocationRow,
  AllocationSettings,
  SheetColumn,
} from "../model/types";

/** Why an allocation could not be made: a message key and its placeholders. */
export interface AllocationFailure {
  readonly key: string;
  readonly params?: Readonly<Record<string, string | number>>;
  /** For quantity failures: the inner message key, shown inside "For {participant}: {error}". */
  readonly inner?: string;
}

export type AllocationOutcome =
  | { readonly ok: true; readonly result: AllocationResult }
  | { readonly ok: false; readonly failure: AllocationFailure };

interface Participant {
  readonly participant: string;
  readonly quantity: number;
}

/** A participant as a replay item: JSON with `participant` then `quantity`. */
export function participantItem(p: Participant): string {
  return JSON.stringify({ participant: p.participant, quantity: p.quantity });
}

function readQuantity(raw: string, blankIsOne: boolean): number | string {
  const text = raw.trim();
  if (text === "") return blankIsOne ? 1 : "sheet.errQtyBlank";
  const value = Number(text);
  if (!Number.isFinite(value)) return "sheet.errQtyPositive";
  if (!Number.isInteger(value)) return "sheet.errQtyWhole";
  if (value <= 0) return "sheet.errQtyGt0";
  return value;
}

export interface AllocationWitnesses {
  readonly order?: Uint8Array;
  readonly pool?: Uint8Array;
}

/** Deals pool values to participants in their quantities, with the engine's shuffles. */
export function allocate(
  columns: readonly SheetColumn[],
  settings: AllocationSettings,
  witnesses: AllocationWitnesses = {},
  at: string = nowIso(),
): AllocationOutcome {
  const byId = (id: string) => columns.find((c) => c.id === id);
  const participantColumn = byId(settings.participantColumnId);
  const quantityColumn = byId(settings.quantityColumnId);
  const poolColumn = byId(settings.poolColumnId);
  if (!participantColumn || !quantityColumn || !poolColumn) {
    return { ok: false, failure: { key: "sheet.errChooseColumns" } };
  }
  const names = readLines(participantColumn.entriesText);
  const quantities = readLines(quantityColumn.entriesText);
  const pool = nonBlankLines(poolColumn.entriesText);
  if (pool.length === 0) return { ok: false, failure: { key: "sheet.errPoolEmpty" } };

  let participants: Participant[] = [];
  for (let i = 0; i < names.length; i++) {
    const name = names[i]!;
    if (name === "") {
      if (settings.skipBlankParticipants) continue;
      return { ok: false, failure: { key: "sheet.errParticipantBlank", params: { n: i + 1 } } };
    }
    const quantity = readQuantity(quantities[i] ?? "", settings.defaultBlankQuantityToOne);
    if (typeof quantity === "string") {
      return {
        ok: false,
        failure: { key: "sheet.errParticipantQty", params: { participant: name }, inner: quantity },
      };
    }
    participants.push({ participant: name, quantity });
  }
  if (participants.length === 0) return { ok: false, failure: { key: "sheet.errAddParticipant" } };
  const needed = participants.reduce((sum, p) => sum + p.quantity, 0);
  if (!settings.allowDuplicateResults && needed > pool.length) {
    return {
      ok: false,
      failure: { key: "sheet.errNotEnoughResults", params: { needed, have: pool.length } },
    };
  }

  let orderRecord: DrawRecord | undefined;
  let orderInputs: string[] | undefined;
  if (!settings.preserveParticipantOrder) {
    orderInputs = participants.map(participantItem);
    const shuffled = recordedShuffle(
      witnesses.order ?? freshWitness(),
      participants,
      participantItem,
    );
    participants = shuffled.outcome;
    orderRecord = shuffled.record;
  }
  let dealt = pool;
  let poolRecord: DrawRecord | undefined;
  if (settings.shufflePool) {
    const shuffled = recordedShuffle(witnesses.pool ?? freshWitness(), pool);
    dealt = shuffled.outcome;
    poolRecord = shuffled.record;
  }

  const rows: AllocationRow[] = [];
  const groups = new Map<string, string[]>();
  let cursor = 0;
  for (const { participant, quantity } of participants) {
    for (let k = 1; k <= quantity; k++) {
      const index = settings.allowDuplicateResults ? cursor % dealt.length : cursor;
      const value = dealt[index];
      if (value === undefined) break;
      cursor++;
      rows.push({ participant, drawNumber: k, result: value });
      let group = groups.get(participant);
      if (!group) groups.set(participant, (group = []));
      group.push(value);
    }
  }
  const grouped: AllocationGroup[] = [...groups].map(([participant, results]) => ({
    participant,
    results,
  }));
  const record = poolRecord ?? orderRecord;
  const recordInputs = poolRecord ? pool : orderInputs;
  const result: AllocationResult = {
    id: newId(),
    generatedAt: at,
    grouped,
    rows,
    participantCount: new Set(participants.map((p) => p.participant)).size,
    totalAssigned: rows.length,
    poolSize: pool.length,
    duplicatesAllowed: settings.allowDuplicateResults,
    ...(record ? { record } : {}),
    ...(orderRecord ? { orderRecord } : {}),
    ...(record && recordInputs ? { recordInputs } : {}),
    ...(orderRecord && orderInputs ? { orderInputs } : {}),
  };
  return { ok: true, result };
}
