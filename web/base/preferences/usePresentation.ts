import { useCallback, useEffect, useState } from "react";
import {
  PRESENTATION_EVENT,
  endPresentation,
  formatRemaining,
  presentationRemaining,
  startPresentation,
  syncPresentation,
} from "./presentation";

export interface PresentationState {
  readonly active: boolean;
  readonly remaining: number;
  readonly label: string;
  start(): void;
  end(): void;
  setActive(active: boolean): void;
}

/** Presentation mode for views: re-read every second, on storage changes and on its event. */
export function usePresentation(): PresentationState {
  const [remaining, setRemaining] = useState(() => presentationRemaining(Date.now()));
  useEffect(() => {
    const read = () => {
      const now = Date.now();
      // Expiry clears the mark (and the chrome returns) within a second.
      syncPresentation(now);
      setRemaining(presentationRemaining(now));
    };
    const timer = window.setInterval(read, 1000);
    window.addEventListener(PRESENTATION_EVENT, read);
    window.addEventListener("storage", read);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener(PRESENTATION_EVENT, read);
      window.removeEventListener("storage", read);
    };
  }, []);
  const start = useCallback(() => void startPresentation(Date.now()), []);
  const end = useCallback(() => endPresentation(), []);
  const setActive = useCallback((active: boolean) => (active ? start() : end()), [start, end]);
  return {
    active: remaining > 0,
    remaining,
    label: formatRemaining(remaining),
    start,
    end,
    setActive,
  };
}
