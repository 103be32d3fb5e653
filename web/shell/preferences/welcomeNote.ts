export const WELCOME_NOTE_KEY = "turnaki:welcome-note:v1";
export const WELCOME_NOTE_EVENT = "turnaki:welcome-note-dismissed";

/** Shown until dismissed; also when storage cannot be read. */
export function welcomeNoteDismissed(): boolean {
  try {
    return window.localStorage.getItem(WELCOME_NOTE_KEY) === "true";
  } catch {
    return false;
  }
}

/** Records the dismissal once the page is idle, so the click itself stays quick. */
export function rememberWelcomeNoteDismissed(): void {
  const store = () => {
    try {
      window.localStorage.setItem(WELCOME_NOTE_KEY, "true");
    } catch {
      // Storage blocked: the note returns on the next visit.
    }
    window.dispatchEvent(new Event(WELCOME_NOTE_EVENT));
  };
  requestAnimationFrame(() => {
    if (typeof window.requestIdleCallback === "function") {
      window.requestIdleCallback(store, { timeout: 1200 });
    } else {
      store();
    }
  });
}
