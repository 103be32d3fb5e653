import { t } from "../../base";
import { showToast } from "../../ui";
import { isQuotaExceededError } from "./quotaErrors";
import { onStorageError, type StorageErrorReport } from "./storageEvents";

export const STORAGE_TOAST_INTERVAL_MS = 12_000;

/** The text shown for a failed save: a full device, or a browser that refuses storage at all. */
export function storageFailureText(error: unknown): string {
  return isQuotaExceededError(error)
    ? t("settings.media.storageFailed")
    : t("settings.media.storageBlocked");
}

/**
 * Shows failed deferred saves as a toast, at most once every 12 seconds; failed removals stay
 * quiet. Returns the function that stops it.
 */
export function registerStorageToasts(
  show: (message: string) => void = (message) => showToast(message, "error", 6000),
  now: () => number = Date.now,
): () => void {
  let lastShown = -Infinity;
  return onStorageError((report: StorageErrorReport) => {
    if (report.operation !== "set") return;
    const at = now();
    if (at - lastShown < STORAGE_TOAST_INTERVAL_MS) return;
    lastShown = at;
    show(storageFailureText(report.error));
  });
}
