import { createStore, type StoreApi } from "zustand/vanilla";
import { validateAllocationSettings } from "../model/allocationSettings";
import { isFormulaColumn } from "../model/columns";
import { cleanName, nonBlankLines, readLines } from "../model/lines";
import { loadSheetLibrary } from "../model/load";
import type { ColumnLabel } from "../model/formula";
import {
  clearedResults,
  clearedStandardResult,
  defaultColumns,
  newColumn,
  newId,
  newSheet,
  nowIso,
  uniqueHeading,
  uniqueSheetTitle,
} from "../model/sheets";
import {
  MAX_ALLOCATION_HISTORY,
  MAX_ROW_COUNT,
  NEW_SHEET_TITLE,
  UNTITLED_SHEET_TITLE,
  type AllocationResult,
  type SheetColumn,
  type SheetLibrary,
  type SheetMode,
  type SpinSheet,
  type StoredAllocationSettings,
} from "../model/types";
import { allocate, type AllocationOutcome } from "../draws/allocation";
import * as cloud from "./cloudOperations";
import type { SheetCloudLink } from "./cloudOperations";
import { standardDraw } from "../draws/standardDraw";

/** The content a spreadsheet or save-file import puts into the active sheet. */
export interface SheetContent {
  readonly columns: readonly SheetColumn[];
  readonly mode: SheetMode;
  readonly rowMode: SpinSheet["rowMode"];
  readonly rowCount: number;
  readonly result: readonly (readonly string[])[];
  readonly generatedAt?: string;
  readonly allocation: StoredAllocationSettings;
  readonly allocationResult: AllocationResult | null;
  readonly allocationHistory?: SpinSheet["allocationHistory"];
  readonly title?: string;
  readonly iconId?: string;
}

export interface SheetStoreState extends SheetLibrary {
  createSheet(title?: string): string;
  selectSheet(id: string): void;
  renameSheet(id: string, title: string): void;
  setSheetIcon(id: string, iconId: string): void;
  /** Adds a copy of the sheet after the others and opens it; the copy's id. */
  duplicateSheet(id: string): string | undefined;
  deleteSheet(id: string): boolean;
  setHeading(columnId: string, heading: string): void;
  commitHeading(columnId: string): void;
  setColumnText(columnId: string, text: string): void;
  addColumn(): void;
  addFormulaColumn(): void;
  duplicateColumn(columnId: string): void;
  removeColumn(columnId: string): boolean;
  toggleShuffle(): void;
  toggleGuard(): void;
  /** Sets either row flag on every data column; clears the standard result only. */
  setRowFlags(flags: { shuffle?: boolean; guardRepeats?: boolean }): void;
  setMode(mode: SheetMode): void;
  setRowCount(count: number): void;
  setAutoRows(): void;
  updateAllocation(patch: StoredAllocationSettings): void;
  clearResult(): void;
  resetSheet(): void;
  /** Generate in standard mode; false when there is nothing to draw. */
  generate(columnLabel: ColumnLabel): boolean;
  generateAllocation(): AllocationOutcome;
  importContent(content: SheetContent): void;
  setCloudLink(id: string, link: SheetCloudLink): void;
  unlinkCloud(id: string): void;
  resolveCloudConflict(id: string, config: unknown, cloudUpdatedAt: string): boolean;
  /** A cloud item's sheet: taken by its linked sheet when clean and older, else added. */
  importCloudSheet(
    config: unknown,
    item: { id: string; title: string; updatedAt: string },
    activate: boolean,
  ): boolean;
  addSheetCopy(config: unknown, title: string): boolean;
  pruneStarterSheets(): void;
  /** Deletes a sheet; the last one is replaced by a new empty sheet. */
  removeSheet(id: string): void;
}

export type SheetStore = StoreApi<SheetStoreState>;

export interface SheetStoreOptions {
  readonly stored: string | null;
  readonly save: (library: SheetLibrary) => void;
}

export function activeSheetOf(state: SheetLibrary): SpinSheet {
  return state.sheets.find((s) => s.id === state.activeSheetId) ?? state.sheets[0]!;
}

export function createSheetStore({ stored, save }: SheetStoreOptions): SheetStore {
  const store = createStore<SheetStoreState>()((set, get) => {
    function commit(library: SheetLibrary) {
      set({ sheets: library.sheets, activeSheetId: library.activeSheetId });
      save({ sheets: library.sheets, activeSheetId: library.activeSheetId });
    }
    /** Replaces the active sheet by `change(sheet)`, stamping `updatedAt`. */
    function editActive(change: (sheet: SpinSheet) => SpinSheet | undefined): boolean {
      const state = get();
      const active = activeSheetOf(state);
      const next = change(active);
      if (!next) return false;
      commit({
        sheets: state.sheets.map((s) =>
          s.id === active.id ? { ...next, updatedAt: nowIso() } : s,
        ),
        activeSheetId: active.id,
      });
      return true;
    }
    function editColumns(
      change: (columns: readonly SheetColumn[]) => readonly SheetColumn[] | undefined,
    ): boolean {
      return editActive((sheet) => {
        const columns = change(sheet.columns);
        return columns ? clearedResults({ ...sheet, columns }) : undefined;
      });
    }
    function otherTitles(exceptId?: string): string[] {
      return get()
        .sheets.filter((s) => s.id !== exceptId)
        .map((s) => s.title);
    }

    /** Commits a cloud step's library when it changed something. */
    function apply(next: SheetLibrary | undefined): boolean {
      if (!next) return false;
      commit(next);
      return true;
    }

    return {
      ...loadSheetLibrary(stored),

      setCloudLink: (id, link) => void apply(cloud.linkSheet(get(), id, link)),
      unlinkCloud: (id) => void apply(cloud.unlinkSheet(get(), id)),
      resolveCloudConflict: (id, config, cloudUpdatedAt) =>
        apply(cloud.resolveSheetConflict(get(), id, config, cloudUpdatedAt)),
      importCloudSheet: (config, item, activate) =>
        apply(cloud.importCloudSheet(get(), config, item, activate)),
      addSheetCopy: (config, title) => apply(cloud.addSheetCopy(get(), config, title)),
      pruneStarterSheets: () => void apply(cloud.pruneStarterSheets(get())),
      removeSheet(id) {
        const state = get();
        if (!state.sheets.some((s) => s.id === id)) return;
        if (state.sheets.length > 1) {
          get().deleteSheet(id);
          return;
        }
        const fresh = newSheet(NEW_SHEET_TITLE);
        commit({ sheets: [fresh], activeSheetId: fresh.id });
      },

      createSheet(title = NEW_SHEET_TITLE) {
        const sheet = newSheet(uniqueSheetTitle(otherTitles(), title));
        commit({ sheets: [...get().sheets, sheet], activeSheetId: sheet.id });
        return sheet.id;
      },
      selectSheet(id) {
        const state = get();
        if (id === state.activeSheetId || !state.sheets.some((s) => s.id === id)) return;
        commit({ sheets: state.sheets, activeSheetId: id });
      },
      renameSheet(id, title) {
        const state = get();
        const wanted = title.trim() === "" ? UNTITLED_SHEET_TITLE : title;
        const unique = uniqueSheetTitle(otherTitles(id), wanted);
        commit({
          sheets: state.sheets.map((s) =>
            s.id === id ? { ...s, title: unique, updatedAt: nowIso() } : s,
          ),
          activeSheetId: state.activeSheetId,
        });
      },
      setSheetIcon(id, iconId) {
        const state = get();
        commit({
          sheets: state.sheets.map((s) =>
            s.id === id ? { ...s, iconId, updatedAt: nowIso() } : s,
          ),
          activeSheetId: state.activeSheetId,
        });
      },
      duplicateSheet(id) {
        const state = get();
        const source = state.sheets.find((s) => s.id === id);
        if (!source) return undefined;
        const idMap = new Map<string, string>();
        const columns = source.columns.map((c) => {
          const copy = { ...c, id: newId() };
          idMap.set(c.id, copy.id);
          return copy;
        });
        const mapId = (value: string | undefined) =>
          value === undefined ? undefined : (idMap.get(value) ?? value);
        const allocation: StoredAllocationSettings = { ...source.allocation };
        for (const key of ["participantColumnId", "quantityColumnId", "poolColumnId"] as const) {
          const mapped = mapId(source.allocation[key]);
          if (mapped !== undefined) (allocation as Record<string, unknown>)[key] = mapped;
        }
        const at = nowIso();
        const {
          cloudId: _cloudId,
          cloudSyncedAt: _syncedAt,
          cloudUpdatedAt: _updatedAt,
          localOnly: _localOnly,
          ...rest
        } = source;
        const copy: SpinSheet = {
          ...rest,
          id: newId(),
          title: uniqueSheetTitle(otherTitles(), source.title),
          createdAt: at,
          updatedAt: at,
          columns,
          allocation,
        };
        commit({ sheets: [...state.sheets, copy], activeSheetId: copy.id });
        return copy.id;
      },
      deleteSheet(id) {
        const state = get();
        if (state.sheets.length <= 1 || !state.sheets.some((s) => s.id === id)) return false;
        const sheets = state.sheets.filter((s) => s.id !== id);
        const activeSheetId = id === state.activeSheetId ? sheets[0]!.id : state.activeSheetId;
        commit({ sheets, activeSheetId });
        return true;
      },

      setHeading(columnId, heading) {
        editColumns((columns) => columns.map((c) => (c.id === columnId ? { ...c, heading } : c)));
      },
      commitHeading(columnId) {
        const sheet = activeSheetOf(get());
        const index = sheet.columns.findIndex((c) => c.id === columnId);
        const column = sheet.columns[index];
        if (!column) return;
        const others = sheet.columns.filter((c) => c.id !== columnId).map((c) => c.heading);
        const heading = uniqueHeading(others, column.heading.trim() || `Column ${index + 1}`);
        if (heading !== column.heading) {
          editColumns((columns) => columns.map((c) => (c.id === columnId ? { ...c, heading } : c)));
        }
      },
      setColumnText(columnId, text) {
        editColumns((columns) =>
          columns.map((c) => (c.id === columnId ? { ...c, entriesText: text } : c)),
        );
      },
      addColumn() {
        editColumns((columns) => [
          ...columns,
          newColumn(
            uniqueHeading(
              columns.map((c) => c.heading),
              `Column ${columns.length + 1}`,
            ),
          ),
        ]);
      },
      addFormulaColumn() {
        editColumns((columns) => [
          ...columns,
          newColumn(
            uniqueHeading(
              columns.map((c) => c.heading),
              "Formula",
            ),
            "={Column 1} - {Column 2}",
            false,
          ),
        ]);
      },
      duplicateColumn(columnId) {
        editColumns((columns) => {
          const index = columns.findIndex((c) => c.id === columnId);
          const source = columns[index];
          if (!source) return undefined;
          const copy = {
            ...source,
            id: newId(),
            heading: uniqueHeading(
              columns.map((c) => c.heading),
              source.heading,
            ),
          };
          return [...columns.slice(0, index + 1), copy, ...columns.slice(index + 1)];
        });
      },
      removeColumn(columnId) {
        return editColumns((columns) =>
          columns.length <= 1 || !columns.some((c) => c.id === columnId)
            ? undefined
            : columns.filter((c) => c.id !== columnId),
        );
      },
      toggleShuffle() {
        editColumns((columns) => {
          const on = columns.some((c) => !isFormulaColumn(c) && c.shuffle);
          return columns.map((c) => (isFormulaColumn(c) ? c : { ...c, shuffle: !on }));
        });
      },
      toggleGuard() {
        editColumns((columns) => {
          const on = columns.some((c) => !isFormulaColumn(c) && c.uniqueGroup);
          return columns.map((c) => (isFormulaColumn(c) ? c : { ...c, uniqueGroup: !on }));
        });
      },
      setRowFlags({ shuffle, guardRepeats }) {
        editActive((sheet) =>
          clearedStandardResult({
            ...sheet,
            columns: sheet.columns.map((c) =>
              isFormulaColumn(c)
                ? c
                : {
                    ...c,
                    shuffle: shuffle ?? c.shuffle,
                    uniqueGroup: guardRepeats ?? c.uniqueGroup,
                  },
            ),
          }),
        );
      },
      setMode(mode) {
        editActive((sheet) => (sheet.mode === mode ? undefined : { ...sheet, mode }));
      },
      setRowCount(count) {
        const rowCount = Math.min(MAX_ROW_COUNT, Math.max(0, Math.trunc(count) || 0));
        editActive((sheet) => clearedStandardResult({ ...sheet, rowMode: "manual", rowCount }));
      },
      setAutoRows() {
        editActive((sheet) => clearedStandardResult({ ...sheet, rowMode: "first", rowCount: 0 }));
      },
      updateAllocation(patch) {
        editActive((sheet) => {
          const merged = { ...sheet.allocation, ...patch };
          return {
            ...sheet,
            allocation: validateAllocationSettings(merged, sheet.columns),
            allocationResult: null,
          };
        });
      },
      clearResult() {
        editActive((sheet) => clearedResults(sheet));
      },
      resetSheet() {
        editActive((sheet) => ({
          ...clearedResults(sheet),
          columns: defaultColumns(),
          mode: "standard",
          rowMode: "first",
          rowCount: 0,
          allocation: {},
        }));
      },
      generate(columnLabel) {
        // Reads the columns as they are in the store now, not from an earlier rendering.
        const sheet = activeSheetOf(get());
        const drawn = standardDraw(sheet, columnLabel);
        if (!drawn) return false;
        editActive((current) => {
          const { lastRecord: _r, lastRecordInputs: _i, ...rest } = current;
          return {
            ...rest,
            result: drawn.result,
            generatedAt: nowIso(),
            ...(drawn.record && drawn.inputs
              ? { lastRecord: drawn.record, lastRecordInputs: drawn.inputs }
              : {}),
          };
        });
        return true;
      },
      generateAllocation() {
        const sheet = activeSheetOf(get());
        const settings = validateAllocationSettings(sheet.allocation, sheet.columns);
        const outcome = allocate(sheet.columns, settings);
        if (!outcome.ok) return outcome;
        const { result } = outcome;
        editActive((current) => ({
          ...current,
          allocation: settings,
          allocationResult: result,
          allocationHistory: [
            {
              id: result.id,
              timestamp: result.generatedAt,
              sheetName: current.title,
              participantCount: result.participantCount,
              totalAssigned: result.totalAssigned,
              duplicatesAllowed: result.duplicatesAllowed,
              poolSize: result.poolSize,
            },
            ...current.allocationHistory,
          ].slice(0, MAX_ALLOCATION_HISTORY),
        }));
        return outcome;
      },
      importContent(content) {
        editActive((sheet) => {
          const { lastRecord: _r, lastRecordInputs: _i, generatedAt: _g, ...rest } = sheet;
          const title =
            content.title !== undefined && content.title.trim() !== ""
              ? uniqueSheetTitle(otherTitles(sheet.id), content.title)
              : sheet.title;
          return {
            ...rest,
            title,
            iconId: content.iconId ?? sheet.iconId,
            columns: content.columns,
            mode: content.mode,
            rowMode: content.rowMode,
            rowCount: content.rowCount,
            result: content.result,
            ...(content.generatedAt !== undefined ? { generatedAt: content.generatedAt } : {}),
            allocation: content.allocation,
            allocationResult: content.allocationResult,
            allocationHistory: content.allocationHistory ?? sheet.allocationHistory,
          };
        });
      },
    };
  });
  return store;
}

/** Column values as the assistant reads them: non-blank lines. */
export function columnValues(column: SheetColumn): string[] {
  return nonBlankLines(column.entriesText);
}

export { cleanName, readLines };
