export const PRESENTATION_KEY = "turnaki:presentation:until";
export const PRESENTATION_EVENT = "turnaki:presentation";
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

/** Sets or clears the root mark from storage; raises the event only when it changed. */
export function syncPresentation(now: number): void {
  const root = document.documentElement;
  const active = presentationUntil(now) !== undefined;
  if (active === root.hasAttribute(ATTRIBUTE)) return;
  root.toggleAttribute(ATTRIBUTE, active);
  window.dispatchEvent(new Event(PRESENTATION_EVENT));
}
