/** Actions begun on the home page that the studio (a separate module) finishes. */
export const HANDOFF_KEY = "turnaki:home-handoff:v1";
/** A hand-off older than this is ignored. */
export const HANDOFF_MAX_AGE_MS = 30_000;

export type Handoff =
  | { readonly kind: "spin"; readonly wheelId: string }
  | { readonly kind: "open"; readonly wheelId: string }
  | { readonly kind: "open-sheet"; readonly sheetId: string }
  | { readonly kind: "spin-sample" }
  | { readonly kind: "new-wheel" }
  | { readonly kind: "share"; readonly mode: "wheel" | "slots" };

function session(): Storage | undefined {
  try {
    return window.sessionStorage;
  } catch {
    return undefined;
  }
}

export function writeHandoff(handoff: Handoff, now = Date.now()): void {
  try {
    session()?.setItem(HANDOFF_KEY, JSON.stringify({ ...handoff, at: now }));
  } catch {
    // Storage blocked: the tool opens without the action.
  }
}

const nonEmpty = (value: unknown): value is string => typeof value === "string" && value !== "";

/** The stored hand-off, or undefined when missing, stale, from the future or malformed. */
export function parseHandoff(raw: string | null, now: number): Handoff | undefined {
  if (raw === null) return undefined;
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return undefined;
  }
  if (typeof value !== "object" || value === null) return undefined;
  const record = value as Record<string, unknown>;
  const at = record.at;
  if (typeof at !== "number" || !Number.isFinite(at) || at > now || now - at > HANDOFF_MAX_AGE_MS) {
    return undefined;
  }
  switch (record.kind) {
    case "spin":
    case "open":
      return nonEmpty(record.wheelId) ? { kind: record.kind, wheelId: record.wheelId } : undefined;
    case "open-sheet":
      return nonEmpty(record.sheetId) ? { kind: "open-sheet", sheetId: record.sheetId } : undefined;
    case "spin-sample":
    case "new-wheel":
      return { kind: record.kind };
    case "share":
      return record.mode === "wheel" || record.mode === "slots"
        ? { kind: "share", mode: record.mode }
        : undefined;
    default:
      return undefined;
  }
}

export function readHandoff(now = Date.now()): Handoff | undefined {
  try {
    return parseHandoff(session()?.getItem(HANDOFF_KEY) ?? null, now);
  } catch {
    return undefined;
  }
}

export function clearHandoff(): void {
  try {
    session()?.removeItem(HANDOFF_KEY);
  } catch {
    // Nothing to clear.
  }
}
