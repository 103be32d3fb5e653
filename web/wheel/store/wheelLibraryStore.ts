import { create } from "zustand";
import {
  recordedShuffleFresh,
  recordInputsFromWheel,
  type DrawRecord,
  type RecordInputs,
} from "../../engine";
import {
  HISTORY_LIMIT,
  addEntry as addEntryTo,
  appendEntries as appendPrepared,
  bulkAddEntries as bulkAdd,
  clearEntries as clearAll,
  deleteEntry as deleteOne,
  iconForTitle,
  newEntry,
  newId,
  newWheel,
  normalizeSettings,
  normalizeWheel,
  nowIso,
  orderEntries,
  reorderEntries as reorder,
  removeDuplicateEntries as dedupe,
  setEntryEnabled,
  setEntryLines as applyLines,
  sortEntries as sortAll,
  toggleEntryEnabled as toggleOne,
  uniqueWheelTitle,
  updateEntry as updateOne,
  updateEntryColor as colorOne,
  updateEntryVisual as visualOne,
  updateEntryWeight as weighOne,
  type AddEntryOutcome,
  type EntryVisual,
  type EntryWindow,
  type HistoryEntry,
  type SavedPalette,
  type Wheel,
  type WheelEntry,
  type WheelSettings,
  importCloudWheels as importCloudInto,
  linkWheel,
  pruneStarterWheels as pruneStarters,
  resolveWheelConflict as resolveConflictIn,
  titlesExcept,
  unlinkWheel,
  withNewIds,
  type CloudWheelImport,
} from "../documents";
import {
  defaultLibrary,
  normalizePalette,
  normalizeWheelLibrary,
  type PersistedWheelLibrary,
  type SpinMode,
} from "./library";

/** The studio's transient view state; never stored. */
export interface StudioViewState {
  readonly isSpinning: boolean;
  /** Results shown on the stage under the wheel (one winner outside multi view). */
  readonly stageResult: readonly HistoryEntry[] | null;
  /** Results shown in the winner pop-up. */
  readonly popupResult: readonly HistoryEntry[] | null;
}

export interface ImportOptions {
  readonly keepHistory?: boolean;
  /** Title used when the wheel has none ("Shared wheel", "Imported wheel"). */
  readonly fallbackTitle?: string;
  readonly activate?: boolean;
  /** A cloud item's wheel: linked to it, and an already linked wheel may take its content. */
  readonly cloudId?: string;
  readonly cloudUpdatedAt?: string;
  /** Leaves the active wheel as it is. */
  readonly quiet?: boolean;
}

export type { CloudWheelImport } from "../documents";

/** A list read from an entries file. */
export interface ImportedEntryList {
  readonly title: string;
  readonly entries: ReadonlyArray<{
    readonly text: string;
    readonly weight?: number;
    readonly enabled?: boolean;
    readonly color?: string;
  }>;
}

export interface WheelLibraryOperations {
  createWheel(title?: string, texts?: readonly string[], paletteId?: string): Wheel;
  applyPreset(title: string, texts: readonly string[], paletteId?: string): Wheel;
  duplicateWheel(id: string): Wheel | undefined;
  deleteWheel(id: string): void;
  selectWheel(id: string): void;
  toggleWheelEnabled(id: string): void;
  updateWheelIcon(id: string, iconId: string): void;
  renameWheel(id: string, title: string): void;
  setWheelFolder(id: string, folder: string): void;
  setWheelTags(id: string, tags: readonly string[]): void;
  importWheel(wheel: unknown, options?: ImportOptions): Wheel | undefined;
  /**
   * The sign-in import of cloud items' wheels in one change (the active wheel stays); returns
   * how many wheels were added or replaced.
   */
  importCloudWheels(items: readonly CloudWheelImport[]): number;
  /** Adds backup wheels (history and its entry ids kept); the first becomes active. */
  importWheels(wheels: readonly unknown[]): Wheel[];
  /** One new wheel per list with a non-blank entry; the first becomes active. */
  importEntryLists(lists: readonly ImportedEntryList[], fallbackTitle?: string): Wheel[];
  replaceAll(library: unknown): void;
  setWheelCloudLink(
    id: string,
    link: { cloudId: string; cloudSyncedAt?: string; cloudUpdatedAt?: string },
  ): void;
  /** Links many wheels in one change (a batch of first saves). */
  setWheelCloudLinks(
    links: readonly {
      readonly id: string;
      readonly link: { cloudId: string; cloudSyncedAt: string; cloudUpdatedAt: string };
    }[],
  ): void;
  unlinkWheelCloud(id: string): void;
  /**
   * The cloud copy changed on another device: this wheel's content goes to a new wheel titled
   * "(conflicted copy)" and the wheel takes the cloud's content, keeping its id, history and
   * creation time. False when the cloud content is not a wheel.
   */
  resolveWheelConflict(id: string, cloudConfig: unknown, cloudUpdatedAt: string): boolean;
  /** Once something is linked, removes wheels never touched: no link, entries, history or edit. */
  pruneStarterWheels(): void;
  updateSettings(id: string, partial: Partial<WheelSettings>): void;
  applyPalette(id: string, colors: readonly string[]): void;
  savePalette(palette: SavedPalette): void;
  deletePalette(paletteId: string): boolean;
  addEntry(id: string, text: string): AddEntryOutcome;
  /** Appends pasted text (split into lines) or a list of lines. */
  bulkAddEntries(id: string, lines: string | readonly string[]): void;
  /** Appends entries prepared ahead (a large import builds them a chunk at a time). */
  appendEntries(id: string, entries: readonly WheelEntry[]): void;
  /** Applies typed lines to the wheel, or to one page of its entries when `window` is given. */
  setEntryLines(id: string, text: string, window?: EntryWindow): void;
  updateEntry(id: string, entryId: string, text: string): void;
  updateEntryWeight(id: string, entryId: string, weight: unknown): void;
  toggleEntryEnabled(id: string, entryId: string): void;
  updateEntryColor(id: string, entryId: string, color: string | undefined): void;
  updateEntryVisual(id: string, entryId: string, visual: EntryVisual): void;
  deleteEntry(id: string, entryId: string): void;
  reorderEntries(id: string, from: number, to: number): void;
  shuffleEntries(id: string): void;
  sortEntries(id: string, locale?: string): void;
  removeDuplicateEntries(id: string): void;
  clearEntries(id: string): void;
  recordSpin(
    wheelId: string,
    winnerText: string,
    record?: DrawRecord,
    recordInputs?: RecordInputs,
    place?: number,
    winnerEntryId?: string,
  ): HistoryEntry | undefined;
  removeEntryByText(id: string, text: string): void;
  deleteEntryById(id: string, entryId: string): void;
  disableEntryById(id: string, entryId: string): void;
  disableEntryByText(id: string, text: string): void;
  clearHistory(id: string): void;
  toggleRightPanel(): void;
  toggleMultiView(): void;
  toggleSpinMode(): void;
  setSpinMode(mode: SpinMode): void;
  setStudioView(patch: Partial<StudioViewState>): void;
}

export type WheelLibraryState = PersistedWheelLibrary & StudioViewState & WheelLibraryOperations;

export const useWheelLibrary = create<WheelLibraryState>()((set, get) => {
  /** Replaces one wheel through `edit`; an edit that returns the same wheel changes nothing. */
  const updateWheel = (id: string, edit: (wheel: Wheel) => Wheel) => {
    const wheels = get().wheels;
    const index = wheels.findIndex((w) => w.id === id);
    if (index < 0) return;
    const current = wheels[index] as Wheel;
    const next = edit(current);
    if (next === current) return;
    const list = [...wheels];
    list[index] = next;
    set({ wheels: list });
  };
  const stamp = (wheel: Wheel): Wheel => ({ ...wheel, updatedAt: nowIso() });

  const addWheel = (wheel: Wheel, activate: boolean) => {
    set((s) => ({
      wheels: [...s.wheels, wheel],
      activeWheelId: activate ? wheel.id : s.activeWheelId,
    }));
  };

  const importOne = (
    raw: unknown,
    keepHistory: boolean,
    fallbackTitle: string,
    activate: boolean,
  ) => {
    const wheel = normalizeWheel(raw);
    const wanted = wheel.title.trim() === "" ? fallbackTitle : wheel.title;
    const title = uniqueWheelTitle(titlesExcept(get().wheels), wanted);
    const now = nowIso();
    const copy = {
      ...withNewIds(wheel, keepHistory && wheel.history.length > 0, title),
      createdAt: now,
      updatedAt: now,
    };
    addWheel(copy, activate);
    return copy;
  };

  /** Cloud items' wheels, applied in one change; one result per item (see `importCloudWheels`). */
  const importCloud = (
    items: readonly CloudWheelImport[],
    fallbackTitle: string,
    activate: boolean,
  ): (Wheel | undefined)[] => {
    const { list, results } = importCloudInto(get(), items, fallbackTitle, activate);
    if (list) set({ wheels: [...list.wheels], activeWheelId: list.activeWheelId });
    return results;
  };

  return {
    ...defaultLibrary(),
    isSpinning: false,
    stageResult: null,
    popupResult: null,

    createWheel(title = "", texts = [], paletteId = "turnaki") {
      const wheel = newWheel(uniqueWheelTitle(titlesExcept(get().wheels), title), texts, paletteId);
      addWheel(wheel, true);
      return wheel;
    },
    applyPreset(title, texts, paletteId) {
      return get().createWheel(title, texts, paletteId);
    },
    duplicateWheel(id) {
      const source = get().wheels.find((w) => w.id === id);
      if (!source) return undefined;
      const copy = withNewIds(
        source,
        false,
        uniqueWheelTitle(titlesExcept(get().wheels), source.title),
      );
      const now = nowIso();
      addWheel({ ...copy, createdAt: now, updatedAt: now }, true);
      return copy;
    },
    deleteWheel(id) {
      set((s) => {
        const wheels = s.wheels.filter((w) => w.id !== id);
        if (wheels.length === s.wheels.length) return {};
        const activeWheelId = s.activeWheelId === id ? (wheels[0]?.id ?? "") : s.activeWheelId;
        return { wheels, activeWheelId };
      });
    },
    selectWheel(id) {
      if (get().isSpinning) return; // the active wheel is locked while a spin runs
      if (get().wheels.some((w) => w.id === id)) set({ activeWheelId: id });
    },
    toggleWheelEnabled(id) {
      updateWheel(id, (w) => stamp({ ...w, enabled: !w.enabled }));
    },
    updateWheelIcon(id, iconId) {
      updateWheel(id, (w) => (w.iconId === iconId ? w : stamp({ ...w, iconId })));
    },
    renameWheel(id, title) {
      const unique = uniqueWheelTitle(titlesExcept(get().wheels, id), title);
      updateWheel(id, (w) => (w.title === unique ? w : stamp({ ...w, title: unique })));
    },
    setWheelFolder(id, folder) {
      updateWheel(id, (w) => {
        const { folder: _old, ...rest } = w;
        return stamp(folder.trim() === "" ? rest : { ...rest, folder: folder.trim() });
      });
    },
    setWheelTags(id, tags) {
      const clean = [...new Set(tags.map((t) => t.trim()).filter((t) => t !== ""))];
      updateWheel(id, (w) => stamp({ ...w, tags: clean }));
    },
    importWheel(wheel, options = {}) {
      if (options.cloudId !== undefined) {
        const item = { config: wheel, cloudId: options.cloudId };
        return importCloud(
          [{ ...item, cloudUpdatedAt: options.cloudUpdatedAt ?? "" }],
          options.fallbackTitle ?? "Shared wheel",
          options.quiet !== true && options.activate !== false,
        )[0];
      }
      return importOne(
        wheel,
        options.keepHistory === true,
        options.fallbackTitle ?? "Shared wheel",
        options.activate !== false,
      );
    },
    importCloudWheels(items) {
      return importCloud(items, "Shared wheel", false).filter((w) => w !== undefined).length;
    },
    importWheels(wheels) {
      return wheels.map((w, i) => importOne(w, true, "Imported wheel", i === 0));
    },
    importEntryLists(lists, fallbackTitle = "Imported wheel") {
      const added: Wheel[] = [];
      for (const list of lists) {
        const now = nowIso();
        const kept = list.entries.filter((e) => e.text.trim() !== "");
        if (kept.length === 0) continue;
        const wanted = list.title.trim() || fallbackTitle.trim() || "Imported wheel";
        const title = uniqueWheelTitle(titlesExcept(get().wheels), wanted);
        const base = newWheel(title, []);
        const entries = kept.map((e, i) =>
          newEntry(e.text, i, { weight: e.weight, enabled: e.enabled, color: e.color }, now),
        );
        const wheel: Wheel = {
          ...base,
          iconId: iconForTitle(title),
          entries,
          settings: { ...base.settings, weightedEntries: entries.some((e) => e.weight !== 1) },
        };
        addWheel(wheel, added.length === 0);
        added.push(wheel);
      }
      return added;
    },
    replaceAll(library) {
      set(normalizeWheelLibrary(library));
    },
    setWheelCloudLink: (id, link) => updateWheel(id, (w) => linkWheel(w, link)),
    setWheelCloudLinks(links) {
      if (links.length === 0) return;
      const byId = new Map(links.map((l) => [l.id, l.link]));
      set((s) => ({
        wheels: s.wheels.map((w) => {
          const link = byId.get(w.id);
          return link ? linkWheel(w, link) : w;
        }),
      }));
    },
    unlinkWheelCloud: (id) => updateWheel(id, unlinkWheel),
    resolveWheelConflict(id, cloudConfig, cloudUpdatedAt) {
      const wheels = resolveConflictIn(get().wheels, id, cloudConfig, cloudUpdatedAt);
      if (!wheels) return false;
      set({ wheels });
      return true;
    },
    pruneStarterWheels() {
      const list = pruneStarters(get());
      if (list) set({ wheels: [...list.wheels], activeWheelId: list.activeWheelId });
    },
    updateSettings(id, partial) {
      updateWheel(id, (w) =>
        stamp({ ...w, settings: normalizeSettings({ ...w.settings, ...partial }) }),
      );
    },
    applyPalette(id, colors) {
      get().updateSettings(id, { colorPalette: [...colors] });
    },
    savePalette(palette) {
      const clean = normalizePalette(palette);
      if (!clean) return;
      set((s) => {
        const exists = s.palettes.some((p) => p.id === clean.id);
        return {
          palettes: exists
            ? s.palettes.map((p) => (p.id === clean.id ? clean : p))
            : [...s.palettes, clean],
        };
      });
    },
    deletePalette(paletteId) {
      const { palettes } = get();
      if (palettes.length <= 1 || !palettes.some((p) => p.id === paletteId)) return false;
      set({ palettes: palettes.filter((p) => p.id !== paletteId) });
      return true;
    },

    addEntry(id, text) {
      let outcome: AddEntryOutcome = "empty";
      updateWheel(id, (w) => {
        const result = addEntryTo(w, text);
        outcome = result.outcome;
        return result.wheel;
      });
      return outcome;
    },
    bulkAddEntries: (id, lines) => updateWheel(id, (w) => bulkAdd(w, lines)),
    appendEntries: (id, entries) => updateWheel(id, (w) => appendPrepared(w, entries)),
    setEntryLines: (id, text, window) =>
      updateWheel(id, (w) => applyLines(w, text, undefined, window)),
    updateEntry: (id, entryId, text) => updateWheel(id, (w) => updateOne(w, entryId, text)),
    updateEntryWeight: (id, entryId, weight) =>
      updateWheel(id, (w) => weighOne(w, entryId, weight)),
    toggleEntryEnabled: (id, entryId) => updateWheel(id, (w) => toggleOne(w, entryId)),
    updateEntryColor: (id, entryId, color) => updateWheel(id, (w) => colorOne(w, entryId, color)),
    updateEntryVisual: (id, entryId, visual) =>
      updateWheel(id, (w) => visualOne(w, entryId, visual)),
    deleteEntry: (id, entryId) => updateWheel(id, (w) => deleteOne(w, entryId)),
    reorderEntries: (id, from, to) => updateWheel(id, (w) => reorder(w, from, to)),
    shuffleEntries(id) {
      updateWheel(id, (w) => {
        if (w.entries.length < 2) return w;
        // An engine shuffle on a fresh witness; its record is not kept.
        const { outcome } = recordedShuffleFresh(w.entries.map((e) => e.id));
        return orderEntries(w, outcome);
      });
    },
    sortEntries: (id, locale) => updateWheel(id, (w) => sortAll(w, locale)),
    removeDuplicateEntries: (id) => updateWheel(id, (w) => dedupe(w)),
    clearEntries: (id) => updateWheel(id, (w) => clearAll(w)),

    recordSpin(wheelId, winnerText, record, recordInputs, place, winnerEntryId) {
      const wheel = get().wheels.find((w) => w.id === wheelId);
      if (!wheel || winnerText === "") return undefined;
      const inputs = recordInputs ?? recordInputsFromWheel(wheel);
      const verifiedId =
        winnerEntryId !== undefined &&
        inputs.entries.some((e) => e.id === winnerEntryId && e.text === winnerText)
          ? winnerEntryId
          : undefined;
      const largest = wheel.history.reduce(
        (m, h) => (Number.isFinite(h.spinNumber) ? Math.max(m, h.spinNumber) : m),
        wheel.history.length,
      );
      const entry: HistoryEntry = {
        id: newId(),
        winnerText,
        timestamp: nowIso(),
        wheelId,
        wheelTitle: wheel.title,
        spinNumber: largest + 1,
        // The count at the time of the spin: the replay inputs are the wheel as it was drawn,
        // while entries may have been added during the animation.
        entryCount: inputs.entries.filter((e) => e.enabled !== false).length,
        winnerRemoved: wheel.settings.removeWinnerOnSpin,
        ...(verifiedId !== undefined ? { winnerEntryId: verifiedId } : {}),
        ...(place !== undefined ? { place } : {}),
        ...(record ? { record } : {}),
        recordInputs: inputs,
      };
      updateWheel(wheelId, (w) =>
        stamp({ ...w, history: [entry, ...w.history].slice(0, HISTORY_LIMIT) }),
      );
      return entry;
    },
    removeEntryByText(id, text) {
      updateWheel(id, (w) => {
        const entry = w.entries.find((e) => e.text === text);
        return entry ? deleteOne(w, entry.id) : w;
      });
    },
    deleteEntryById: (id, entryId) => updateWheel(id, (w) => deleteOne(w, entryId)),
    disableEntryById(id, entryId) {
      updateWheel(id, (w) => setEntryEnabled(w, entryId, false));
    },
    disableEntryByText(id, text) {
      updateWheel(id, (w) => {
        const entry = w.entries.find((e) => e.enabled && e.text === text);
        return entry ? setEntryEnabled(w, entry.id, false) : w;
      });
    },
    clearHistory(id) {
      updateWheel(id, (w) => (w.history.length === 0 ? w : stamp({ ...w, history: [] })));
    },
    toggleRightPanel: () => set((s) => ({ rightPanelOpen: !s.rightPanelOpen })),
    toggleMultiView: () => set((s) => ({ multiView: !s.multiView })),
    toggleSpinMode: () => set((s) => ({ spinMode: s.spinMode === "wheel" ? "slots" : "wheel" })),
    setSpinMode: (mode) => set({ spinMode: mode }),
    setStudioView: (patch) => set(patch),
  };
});

/** The active wheel, or undefined when the library is empty. */
export function activeWheel(state: PersistedWheelLibrary = useWheelLibrary.getState()) {
  return state.wheels.find((w) => w.id === state.activeWheelId);
}
