import { create } from "zustand";

interface AnnouncerState {
  /** The text in the live region; empty between two announcements. */
  readonly message: string;
}

export const useAnnouncer = create<AnnouncerState>(() => ({ message: "" }));

let pending: ReturnType<typeof setTimeout> | undefined;

/**
 * Speaks `text` politely through the page's one live region. The region is emptied first and
 * filled a moment later, so the same words twice in a row (the same winner again) are read
 * again: screen readers speak changes, not contents.
 */
export function announce(text: string): void {
  if (pending !== undefined) clearTimeout(pending);
  useAnnouncer.setState({ message: "" });
  pending = setTimeout(() => {
    pending = undefined;
    useAnnouncer.setState({ message: text });
  }, 60);
}
