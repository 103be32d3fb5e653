// The named operations the assistant calls on the active sheet. They refuse with false or a code
// and change nothing when they cannot do what was asked.
import { validateAllocationSettings } from "../model/allocationSettings";
import { isFormulaColumn } from "../model/columns";
import { columnDisplayHeading, columnLabel } from "../model/displayNames";
import { cleanName, nonBlankLines, readLines } from "../model/lines";
import { rowTarget, uniqueHeading } from "../model/sheets";
import type { SheetMode } from "../model/types";
import { activeSheetOf, type SheetStore } from "./sheetStore";

export type SheetDrawRefusal =
  "no-sheet" | "sheet-allocation-mode" | "no-row-target" | "no-eligible-rows";

export interface ColumnSummary {
  readonly position: number;
  readonly heading: string;
  readonly valueCount: number;
  readonly formula: boolean;
}

const POSITION_REFERENCE = /^column[ -]?(\d{1,3})$/i;

export function sheetAssistant(store: SheetStore) {
  const state = () => store.getState();
  const active = () => activeSheetOf(state());

  function resolveActiveColumnId(reference: string): string | undefined {
    const columns = active().columns;
    const wanted = reference.trim();
    const byPosition = POSITION_REFERENCE.exec(wanted);
    if (byPosition) return columns[Number(byPosition[1]) - 1]?.id;
    const key = wanted.toLowerCase();
    const matches = columns.filter((c) => c.heading.trim().toLowerCase() === key);
    return matches.length === 1 ? matches[0]!.id : undefined;
  }

  return {
    createSheet: (title: string) => state().createSheet(cleanName(title) || undefined),
    selectSheetByTitle(title: string): boolean {
      const key = title.trim().toLowerCase();
      const sheet = state().sheets.find((s) => s.title.trim().toLowerCase() === key);
      if (!sheet) return false;
      state().selectSheet(sheet.id);
      return true;
    },
    renameActiveSheet: (title: string) => state().renameSheet(active().id, cleanName(title)),
    setActiveRowCount(n: number): boolean {
      if (!Number.isFinite(n)) return false;
      state().setRowCount(Math.min(500, Math.max(1, Math.trunc(n))));
      return true;
    },
    setActiveRowOptions(options: { shuffle?: boolean; guardRepeats?: boolean }): boolean {
      if (options.shuffle === undefined && options.guardRepeats === undefined) return false;
      state().setRowFlags(options);
      return true;
    },
    drawActiveRows():
      | { ok: true; rowCount: number; headings: string[]; rows: string[][] }
      | { ok: false; code: SheetDrawRefusal } {
      if (state().sheets.length === 0) return { ok: false, code: "no-sheet" };
      const sheet = active();
      if (sheet.mode === "allocation") return { ok: false, code: "sheet-allocation-mode" };
      if (rowTarget(sheet) <= 0) return { ok: false, code: "no-row-target" };
      if (!state().generate(columnLabel)) return { ok: false, code: "no-eligible-rows" };
      const after = active();
      return {
        ok: true,
        rowCount: after.result.length,
        headings: after.columns.map((c, i) => columnDisplayHeading(c.heading, i + 1)),
        rows: after.result.map((r) => [...r]),
      };
    },
    getActiveMode: (): SheetMode => active().mode,
    setActiveMode(mode: string): boolean {
      if (mode !== "standard" && mode !== "allocation") return false;
      state().setMode(mode);
      return true;
    },
    listActiveColumns: (): ColumnSummary[] =>
      active().columns.map((c, i) => ({
        position: i + 1,
        heading: columnDisplayHeading(c.heading, i + 1),
        valueCount: isFormulaColumn(c) ? 0 : nonBlankLines(c.entriesText).length,
        formula: isFormulaColumn(c),
      })),
    resolveActiveColumnId,
    readActiveColumnValues(
      reference: string,
      filter?: { column: string; value: string },
    ): string[] | undefined {
      const id = resolveActiveColumnId(reference);
      const column = active().columns.find((c) => c.id === id);
      if (!column) return undefined;
      if (!filter) return nonBlankLines(column.entriesText);
      const filterColumn = active().columns.find(
        (c) => c.id === resolveActiveColumnId(filter.column),
      );
      if (!filterColumn) return undefined;
      const keys = readLines(filterColumn.entriesText);
      const want = filter.value.trim().toLowerCase();
      return readLines(column.entriesText).filter(
        (v, i) => v !== "" && (keys[i] ?? "").toLowerCase() === want,
      );
    },
    addActiveColumn(heading: string): boolean {
      const cleaned = cleanName(heading);
      state().addColumn();
      const columns = active().columns;
      const added = columns[columns.length - 1]!;
      if (cleaned) {
        const others = columns.slice(0, -1).map((c) => c.heading);
        state().setHeading(added.id, uniqueHeading(others, cleaned));
      }
      return true;
    },
    renameActiveColumn(reference: string, heading: string): boolean {
      const id = resolveActiveColumnId(reference);
      const cleaned = cleanName(heading);
      if (!id || !cleaned) return false;
      const others = active()
        .columns.filter((c) => c.id !== id)
        .map((c) => c.heading);
      state().setHeading(id, uniqueHeading(others, cleaned));
      return true;
    },
    removeActiveColumn(reference: string): boolean {
      const id = resolveActiveColumnId(reference);
      return id !== undefined && state().removeColumn(id);
    },
    setActiveColumnValues(
      reference: string,
      values: readonly string[],
      mode: "append" | "replace",
    ): boolean {
      const id = resolveActiveColumnId(reference);
      const column = active().columns.find((c) => c.id === id);
      const cleaned = values
        .map(cleanName)
        .filter((v) => v !== "")
        .slice(0, 250);
      if (!column || cleaned.length === 0) return false;
      if (isFormulaColumn(column)) {
        state().setColumnText(column.id, column.entriesText);
        return true;
      }
      const before = column.entriesText.replace(/\s+$/, "");
      const text =
        mode === "append" && before !== ""
          ? `${before}\n${cleaned.join("\n")}`
          : cleaned.join("\n");
      state().setColumnText(column.id, text);
      return true;
    },
    getActiveAllocationSummary() {
      const sheet = active();
      const s = validateAllocationSettings(sheet.allocation, sheet.columns);
      const heading = (id: string) => {
        const i = sheet.columns.findIndex((c) => c.id === id);
        return i < 0 ? "" : columnDisplayHeading(sheet.columns[i]!.heading, i + 1);
      };
      return {
        participant: heading(s.participantColumnId),
        quantity: heading(s.quantityColumnId),
        pool: heading(s.poolColumnId),
        allowDuplicateResults: s.allowDuplicateResults,
      };
    },
    setActiveAllocationColumns(refs: {
      participant?: string;
      quantity?: string;
      pool?: string;
    }): boolean {
      const patch: Record<string, string> = {};
      for (const [key, field] of [
        ["participant", "participantColumnId"],
        ["quantity", "quantityColumnId"],
        ["pool", "poolColumnId"],
      ] as const) {
        const ref = refs[key];
        if (ref === undefined) continue;
        const id = resolveActiveColumnId(ref);
        if (!id) return false;
        patch[field] = id;
      }
      state().updateAllocation(patch);
      return true;
    },
    setActiveAllocationReplacement(allow: boolean): boolean {
      state().updateAllocation({ allowDuplicateResults: allow });
      return true;
    },
    setActiveAllocationCount(participant: string, count: number): boolean {
      const n = Math.trunc(count);
      if (!Number.isFinite(count) || n < 0 || n > 500) return false;
      const sheet = active();
      const s = validateAllocationSettings(sheet.allocation, sheet.columns);
      const people = sheet.columns.find((c) => c.id === s.participantColumnId);
      const quantities = sheet.columns.find((c) => c.id === s.quantityColumnId);
      if (!people || !quantities || people.id === quantities.id) return false;
      const want = participant.trim().toLowerCase();
      const line = readLines(people.entriesText).findIndex((name) => name.toLowerCase() === want);
      if (line < 0) return false;
      const lines = readLines(quantities.entriesText);
      while (lines.length <= line) lines.push("");
      lines[line] = String(n);
      state().setColumnText(quantities.id, lines.join("\n"));
      return true;
    },
    generateActiveAllocation() {
      if (state().sheets.length === 0) return { ok: false as const, code: "no-sheet" };
      if (active().mode === "standard") return { ok: false as const, code: "sheet-standard-mode" };
      const outcome = state().generateAllocation();
      if (!outcome.ok)
        return { ok: false as const, code: "allocation-invalid", detail: outcome.failure.key };
      return {
        ok: true as const,
        rowCount: outcome.result.rows.length,
        resultId: outcome.result.id,
        table: {
          columns: ["Name", "Draw", "Result"],
          rows: outcome.result.rows.map((r) => [r.participant, String(r.drawNumber), r.result]),
        },
      };
    },
  };
}

export type SheetAssistant = ReturnType<typeof sheetAssistant>;
