import { markReduceMotion } from "../../base";
import { STORAGE_KEYS } from "../../library";

/**
 * The stored Reduce motion choice, read without the studio's appearance store (which the home
 * page does not load); the store's own reader stays the authority once it runs.
 */
export function storedReduceMotion(): boolean {
  try {
    const text = window.localStorage.getItem(STORAGE_KEYS.appearance);
    if (!text) return false;
    const parsed: unknown = JSON.parse(text);
    if (!parsed || typeof parsed !== "object") return false;
    const envelope = parsed as { state?: unknown; reduceMotion?: unknown };
    // Older releases stored the fields at the top level rather than under `state`.
    const fields =
      envelope.state && typeof envelope.state === "object"
        ? (envelope.state as { reduceMotion?: unknown })
        : envelope;
    return fields.reduceMotion === true;
  } catch {
    return false;
  }
}

/** Marks the root element from storage now and whenever another window changes the choice. */
export function followReduceMotion(): void {
  markReduceMotion(storedReduceMotion());
  window.addEventListener("storage", (event) => {
    if (event.key === null || event.key === STORAGE_KEYS.appearance) {
      markReduceMotion(storedReduceMotion());
    }
  });
}
