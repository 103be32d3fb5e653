import { STORAGE_KEYS } from "../storage/storageKeys";

/** Usage metrics wait here on the device until a backend client can send them. */
export const USAGE_QUEUE_KEY = STORAGE_KEYS.usageQueue;
const KEEP = 1000;

export type UsageMetric = "wheel_spin" | "slot_spin" | "sheet_generate";

function storage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

export function pendingUsage(): string[] {
  const raw = storage()?.getItem(USAGE_QUEUE_KEY);
  if (!raw) return [];
  try {
    const parsed: unknown = JSON.parse(raw);
    return Array.isArray(parsed) ? parsed.filter((m): m is string => typeof m === "string") : [];
  } catch {
    return [];
  }
}

/** Appends metrics, keeping the newest 1000. No backend is wired yet, so nothing is sent. */
export function queueUsage(metric: UsageMetric, count = 1): void {
  const store = storage();
  if (!store || count < 1) return;
  const queue = [...pendingUsage(), ...Array.from({ length: count }, () => metric)].slice(-KEEP);
  try {
    store.setItem(USAGE_QUEUE_KEY, JSON.stringify(queue));
  } catch {
    // A full device keeps the previous queue; a lost metric never blocks a spin.
  }
}
