import {
  ImportFileError,
  PACKED_ID_LENGTH,
  downloadText,
  exportFileName,
  backupWheels,
  importKindOf,
  readJsonFile,
  readEntryTextsFile,
  readListsFile,
  readSpreadsheetFile,
  writeBackup,
  writeEntriesCsv,
  writeEntriesText,
  type EntryTexts,
  type ImportFile,
} from "../../library";
import { t } from "../../base";
import { showToast } from "../../ui";
import { freshEntries, isWheelShaped, nowIso, type Wheel, type WheelEntry } from "../documents";
import { activeWheel, useWheelLibrary } from "../store";

// What the studio's import and export buttons do: files in through the library's careful
// readers, documents changed only through the wheel library's operations.

const fail = (key: string) => showToast(t(key), "error");

/** The texts an import adds to the open wheel, in file order, one line each. */
async function valuesOf(file: ImportFile): Promise<EntryTexts> {
  const kind = importKindOf(file);
  if (kind === "spreadsheet") {
    const cells = await readSpreadsheetFile(file);
    return {
      texts: cells.map((v) => v.replace(/\s*[\r\n]+\s*/g, " ").trim()).filter((v) => v !== ""),
    };
  }
  // The worker cleans the texts and makes their ids too: only finished lines reach this thread.
  return readEntryTextsFile(file, kind === "csv" ? "csv" : "text");
}

const entryCount = (wheelId: string) =>
  useWheelLibrary.getState().wheels.find((w) => w.id === wheelId)?.entries.length ?? 0;

/** Entries built this many at a time, with the page given its turn in between. */
const PREPARE_CHUNK = 5_000;

/**
 * Gives the page its turn: the platform's task yield where it has one, else a message to
 * ourselves (nested timeouts are held back 4 ms each, which 20 chunks would feel).
 */
function nextTask(): Promise<void> {
  const scheduler = (globalThis as { scheduler?: { yield?: () => Promise<void> } }).scheduler;
  if (typeof scheduler?.yield === "function") return scheduler.yield();
  if (typeof MessageChannel !== "function") return new Promise((resume) => setTimeout(resume, 0));
  return new Promise((resume) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resume();
    };
    channel.port2.postMessage(null);
  });
}

/** New entries for the lines, built in chunks so a very large file never holds the page. */
async function prepareEntries({ texts: lines, ids }: EntryTexts, firstPosition: number) {
  const now = nowIso();
  const entries: WheelEntry[] = [];
  for (let i = 0; i < lines.length; i += PREPARE_CHUNK) {
    // The file's texts arrive in one task; the entries are built in the ones after it.
    await nextTask();
    const chunkIds =
      ids === undefined
        ? undefined
        : {
            packed: ids.slice(i * PACKED_ID_LENGTH, (i + PREPARE_CHUNK) * PACKED_ID_LENGTH),
            idLength: PACKED_ID_LENGTH,
          };
    const chunk = freshEntries(lines.slice(i, i + PREPARE_CHUNK), firstPosition + i, now, chunkIds);
    for (const entry of chunk) entries.push(entry);
  }
  return entries;
}

/** The entries panel's "CSV or Excel": appends the file's values to the wheel as pasted lines. */
export async function importIntoWheel(wheelId: string, file: ImportFile): Promise<number> {
  let lines: EntryTexts;
  try {
    lines = await valuesOf(file);
  } catch (error) {
    if (!(error instanceof ImportFileError)) console.error(error);
    fail("toast.sheetImportFailed");
    return 0;
  }
  if (lines.texts.length === 0) {
    fail("toast.importNoEntries");
    return 0;
  }
  const entries = await prepareEntries(lines, entryCount(wheelId));
  const before = entryCount(wheelId);
  useWheelLibrary.getState().appendEntries(wheelId, entries);
  const after = entryCount(wheelId);
  const added = after - before;
  showToast(t("toast.entriesImported", { count: added }), "success");
  return added;
}

function baseName(name: string): string {
  const dot = name.lastIndexOf(".");
  return (dot > 0 ? name.slice(0, dot) : name).trim();
}

/** The studio's import: a backup adds its wheels, a CSV or text file one wheel per list. */
export async function importIntoLibrary(file: ImportFile): Promise<Wheel[]> {
  const kind = importKindOf(file);
  try {
    if (kind === "json") {
      let parsed: unknown;
      try {
        parsed = await readJsonFile(file);
      } catch (error) {
        if (error instanceof ImportFileError && error.code !== "unreadable") throw error;
        fail("toast.backupUnreadable");
        return [];
      }
      const reading = backupWheels(parsed, isWheelShaped);
      if (!reading.ok) {
        fail("toast.backupNotRecognised");
        return [];
      }
      const added = useWheelLibrary.getState().importWheels(reading.wheels);
      showToast(t("toast.wheelsImported"), "success");
      return added;
    }
    const lists = await readListsFile(file, kind === "csv" ? "csv" : "text");
    const count = lists.reduce((n, list) => n + list.entries.length, 0);
    if (count === 0) {
      fail("toast.importNoEntries");
      return [];
    }
    const added = useWheelLibrary.getState().importEntryLists(lists, baseName(file.name));
    const imported = added.reduce((n, w) => n + w.entries.length, 0);
    showToast(t("toast.entriesImported", { count: imported }), "success");
    return added;
  } catch (error) {
    if (!(error instanceof ImportFileError)) console.error(error);
    fail("toast.sheetImportFailed");
    return [];
  }
}

export type ExportScope = "selected" | "all";

/** The wheels an export takes: ticked (enabled) ones or all of them. */
export function wheelsFor(scope: ExportScope): readonly Wheel[] {
  const wheels = useWheelLibrary.getState().wheels;
  return scope === "all" ? wheels : wheels.filter((w) => w.enabled);
}

function exportName(scope: ExportScope | "entries", wheels: readonly Wheel[]): string {
  if (scope === "all") return "All Wheel Spins";
  if (wheels.length === 1) return (wheels[0] as Wheel).title;
  return "Selected Wheel Spins";
}

/** Saves a backup of the chosen wheels. */
export function exportBackup(scope: ExportScope, now = new Date()): boolean {
  const wheels = wheelsFor(scope);
  if (wheels.length === 0) {
    fail("toast.noWheelsSelected");
    return false;
  }
  const name = exportFileName(exportName(scope, wheels), now, "json", "Wheel Spin");
  downloadText(writeBackup(wheels, nowIso()), name, "application/json");
  showToast(t("toast.backupExported"), "success");
  return true;
}

/** Saves the entries of the enabled wheels (the active one when none is) as CSV or text. */
export function exportEntries(format: "csv" | "txt", now = new Date()): boolean {
  const state = useWheelLibrary.getState();
  const enabled = state.wheels.filter((w) => w.enabled);
  const active = activeWheel(state);
  const wheels = enabled.length > 0 ? enabled : active ? [active] : [];
  if (wheels.length === 0) {
    fail("toast.noWheelsToExport");
    return false;
  }
  const name = exportFileName(exportName("entries", wheels), now, format, "Wheel Spin");
  if (format === "csv") {
    downloadText(writeEntriesCsv(wheels), name, "text/csv");
    showToast(t("toast.entriesExportedCsv"), "success");
  } else {
    downloadText(writeEntriesText(wheels), name, "text/plain");
    showToast(t("toast.entriesExportedTxt"), "success");
  }
  return true;
}
