import { useAnnouncer } from "./announcer";

/** The page's polite live region for results; mounted once by the shell. */
export function LiveAnnouncer() {
  const message = useAnnouncer((s) => s.message);
  return (
    <p className="visually-hidden" aria-live="polite" aria-atomic="true" data-testid="announcer">
      {message}
    </p>
  );
}
