import { useState } from "react";
import { STORAGE_KEYS, safeStorage } from "../../library";

export type EntriesView = "list" | "details";

export function readEntriesView(): EntriesView {
  return safeStorage.read(STORAGE_KEYS.entriesView) === "details" ? "details" : "list";
}

/** The list / details choice, remembered on the device. */
export function useEntriesView(): [EntriesView, (view: EntriesView) => void] {
  const [view, setView] = useState<EntriesView>(readEntriesView);
  return [
    view,
    (next) => {
      setView(next);
      safeStorage.write(STORAGE_KEYS.entriesView, next);
    },
  ];
}
