import type { DrawRecord } from "../../../engine";

export type SheetMode = "standard" | "allocation";
export type RowMode = "first" | "manual";

export interface SheetColumn {
  readonly id: string;
  readonly heading: string;
  /** The column's values, one per line; line k of every column is source row k. */
  readonly entriesText: string;
  /** "Guard repeats": a source row is drawn at most once. */
  readonly uniqueGroup: boolean;
  /** "Shuffle rows": rows are shuffled before drawing. */
  readonly shuffle: boolean;
}

/** Allocation setup as stored: every field optional, defaults come from the columns. */
export interface StoredAllocationSettings {
  readonly participantColumnId?: string;
  readonly quantityColumnId?: string;
  readonly poolColumnId?: string;
  readonly outputColumnName?: string;
  readonly defaultBlankQuantityToOne?: boolean;
  readonly allowDuplicateResults?: boolean;
  readonly shufflePool?: boolean;
  readonly preserveParticipantOrder?: boolean;
  readonly showGroupedResult?: boolean;
  readonly showTableResult?: boolean;
  readonly skipBlankParticipants?: boolean;
}

export type AllocationSettings = Required<StoredAllocationSettings>;

export interface AllocationGroup {
  readonly participant: string;
  readonly results: readonly string[];
}

export interface AllocationRow {
  readonly participant: string;
  readonly drawNumber: number;
  readonly result: string;
}

export interface AllocationResult {
  readonly id: string;
  readonly generatedAt: string;
  readonly grouped: readonly AllocationGroup[];
  readonly rows: readonly AllocationRow[];
  readonly participantCount: number;
  readonly totalAssigned: number;
  readonly poolSize: number;
  readonly duplicatesAllowed: boolean;
  readonly record?: DrawRecord;
  readonly orderRecord?: DrawRecord;
  readonly recordInputs?: readonly string[];
  readonly orderInputs?: readonly string[];
}

export interface AllocationHistoryEntry {
  readonly id: string;
  readonly timestamp: string;
  readonly sheetName: string;
  readonly participantCount: number;
  readonly totalAssigned: number;
  readonly duplicatesAllowed: boolean;
  readonly poolSize: number;
}

export interface SpinSheet {
  readonly id: string;
  readonly title: string;
  readonly iconId: string;
  readonly createdAt: string;
  readonly updatedAt: string;
  readonly columns: readonly SheetColumn[];
  readonly mode: SheetMode;
  readonly rowMode: RowMode;
  readonly rowCount: number;
  readonly result: readonly (readonly string[])[];
  readonly generatedAt?: string;
  readonly lastRecord?: DrawRecord;
  readonly lastRecordInputs?: readonly string[];
  readonly allocation: StoredAllocationSettings;
  readonly allocationResult: AllocationResult | null;
  readonly allocationHistory: readonly AllocationHistoryEntry[];
  readonly cloudId?: string;
  readonly cloudSyncedAt?: string;
  readonly cloudUpdatedAt?: string;
  readonly localOnly?: boolean;
}

export interface SheetLibrary {
  readonly sheets: readonly SpinSheet[];
  readonly activeSheetId: string;
}

export const NEW_SHEET_TITLE = "New sheet";
export const UNTITLED_SHEET_TITLE = "Untitled sheet";
export const DEFAULT_SHEET_ICON = "spreadsheet";
export const MAX_ALLOCATION_HISTORY = 25;
export const MAX_ROW_COUNT = 999;
