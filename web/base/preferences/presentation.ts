export const PRESENTATION_KEY = "turnaki:presentation:until";
export const PRESENTATION_EVENT = "turnaki:presentation";
/** Presentation mode lasts this long from its last start. */
export const PRESENTATION_MS = 30 * 60 * 1000;
const ATTRIBUTE = "data-presentation";

/** The stored end of presentation mode; an expired or unreadable value is removed. */
export function presentationUntil(now: number): number | undefined {
  try {
    const raw = window.localStorage.getItem(PRESENTATION_KEY);
    if (raw === null) return undefined;
    const until = Number(raw);
    if (raw.trim() !== "" && Number.isFinite(until) && until > now) return until;
    window.localStorage.removeItem(PRESENTATION_KEY);
  } catch {
    // Storage unavailable: presentation mode is off.
  }
  return undefined;
}

export function isPresentationActive(now: number): boolean {
  return presentationUntil(now) !== undefined;
}

/** Milliseconds left; 0 when off. */
export function presentationRemaining(now: number): number {
  const until = presentationUntil(now);
  return until === undefined ? 0 : until - now;
}

/** "m:ss", whole seconds rounded up, minutes not padded: 61 000 → "1:01", 59 200 → "1:00". */
export function formatRemaining(ms: number): string {
  const seconds = Math.max(0, Math.ceil(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

function mark(active: boolean): void {
  document.documentElement.toggleAttribute(ATTRIBUTE, active);
  window.dispatchEvent(new Event(PRESENTATION_EVENT));
}

/** Starts (or restarts) the 30 minutes; returns the end time. */
export function startPresentation(now: number): number {
  const until = now + PRESENTATION_MS;
  try {
    window.localStorage.setItem(PRESENTATION_KEY, String(until));
  } catch {
    // Storage blocked: the mode holds for this page only.
  }
  mark(true);
  return until;
}

export function endPresentation(): void {
  try {
    window.localStorage.removeItem(PRESENTATION_KEY);
  } catch {
    // Nothing stored to remove.
  }
  mark(false);
}

/** Sets or clears the root mark from storage; raises the event only when it changed. */
export function syncPresentation(now: number): void {
  const active = isPresentationActive(now);
  if (active === document.documentElement.hasAttribute(ATTRIBUTE)) return;
  mark(active);
}

/** Other windows start and end presentation mode through storage. */
export function followStoredPresentation(): void {
  window.addEventListener("storage", (event) => {
    if (event.key === null || event.key === PRESENTATION_KEY) syncPresentation(Date.now());
  });
}
