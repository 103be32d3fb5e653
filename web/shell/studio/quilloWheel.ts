// Quillo's wheel controller and trusted spin, over the wheel library store's own operations and
// its own spin: the assistant edits and draws exactly as the studio's buttons do.
import type { TrustedSpinExecutor, WheelController, WheelStoreState } from "../../assistant";
import {
  activeWheel,
  disableWinners,
  requestStudioSpin,
  useWheelLibrary,
  type Wheel,
} from "../../wheel";

const store = () => useWheelLibrary.getState();
const find = (id: string) => store().wheels.find((w) => w.id === id);

/** Runs an operation on one wheel and answers with the wheel after it, or nothing. */
function edit(id: string, change: () => void): Wheel | undefined {
  if (!find(id)) return undefined;
  change();
  return find(id);
}

export const quilloWheelController: WheelController = {
  getSnapshot(wheelId) {
    return (wheelId === undefined ? activeWheel() : find(wheelId)) ?? null;
  },
  getStateSnapshot() {
    const s = store();
    return { wheels: s.wheels, activeWheelId: s.activeWheelId };
  },
  restoreState(state: WheelStoreState) {
    const s = store();
    s.replaceAll({ ...s, wheels: state.wheels, activeWheelId: state.activeWheelId });
  },
  createWheel(title) {
    return store().createWheel(title);
  },
  selectWheelByTitle(title) {
    const wanted = title.trim().toLocaleLowerCase();
    const wheels = store().wheels;
    const exact = wheels.find((w) => w.title.toLocaleLowerCase() === wanted);
    const starts = wheels.filter((w) => w.title.toLocaleLowerCase().startsWith(wanted));
    const wheel = exact ?? (starts.length === 1 ? starts[0] : undefined);
    if (wheel) store().selectWheel(wheel.id);
    return wheel;
  },
  renameWheel: (id, title) => edit(id, () => store().renameWheel(id, title)),
  addEntries: (id, texts) => edit(id, () => store().bulkAddEntries(id, texts)),
  updateEntry: (id, entryId, text) => edit(id, () => store().updateEntry(id, entryId, text)),
  patchEntry: (id, entryId, patch) =>
    edit(id, () => store().updateEntryWeight(id, entryId, patch.weight)),
  updateSettings: (id, patch) =>
    edit(id, () => store().updateSettings(id, patch as Partial<Wheel["settings"]>)),
  removeEntries: (id, entryIds) =>
    edit(id, () => {
      for (const entryId of entryIds) store().deleteEntryById(id, entryId);
    }),
  setWinnerCount: (id, count) =>
    edit(id, () => store().updateSettings(id, { winnerCount: count, raffleMode: count > 1 })),
  setReplacementMode: (id, withReplacement) =>
    edit(id, () => store().updateSettings(id, { allowDuplicateWinners: withReplacement })),
  disableWinners: (id, entryIds) =>
    edit(id, () => {
      const wheel = find(id);
      disableWinners(
        (wheel?.entries ?? [])
          .filter((e) => entryIds.includes(e.id))
          .map((e) => ({ wheelId: id, winnerText: e.text, winnerEntryId: e.id })),
      );
    }),
  shuffleEntries: (id) => edit(id, () => store().shuffleEntries(id)),
  sortEntries: (id) => edit(id, () => store().sortEntries(id)),
  removeDuplicateEntries: (id) => edit(id, () => store().removeDuplicateEntries(id)),
};

/** The studio's own spin: the engine draws, the wheel animates, the history keeps the receipt. */
export const quilloTrustedSpin: TrustedSpinExecutor = {
  async execute(wheelId) {
    const answer = await requestStudioSpin(wheelId);
    if (answer.status !== "completed") return answer;
    return {
      status: "completed",
      results: answer.entries.map((h) => ({
        wheelId: h.wheelId,
        wheelTitle: h.wheelTitle,
        winnerText: h.winnerText,
        ...(h.winnerEntryId !== undefined ? { winnerEntryId: h.winnerEntryId } : {}),
      })),
    };
  },
};
