import { create } from "zustand";
import type { ReceiptStatus } from "./receiptCheck";

// One draw can show its receipt in several places at once (the result card, the last-draw
// strip, the history). They share one check status per record, so a check in one place shows
// in all of them: one receipt, not several.

const LIMIT = 200;

interface StatusState {
  readonly byRecord: ReadonlyMap<string, ReceiptStatus>;
  remember(status: ReceiptStatus): void;
}

export const useReceiptStatuses = create<StatusState>()((set) => ({
  byRecord: new Map(),
  remember: (status) =>
    set((s) => {
      const next = new Map(s.byRecord);
      next.delete(status.recordId);
      next.set(status.recordId, status);
      // Oldest first in insertion order; keep the map small over a long session.
      while (next.size > LIMIT) next.delete(next.keys().next().value as string);
      return { byRecord: next };
    }),
}));

/** The shared status of one record's receipt, and the way to record a new check. */
export function useReceiptStatus(recordId: string) {
  const status = useReceiptStatuses((s) => s.byRecord.get(recordId) ?? null);
  const remember = useReceiptStatuses((s) => s.remember);
  return [status, remember] as const;
}
