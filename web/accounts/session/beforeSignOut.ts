type BeforeSignOut = () => Promise<void>;

const steps = new Set<BeforeSignOut>();

/** The longest sign-out waits on pending work; a hung network must not hold the user in. */
export const BEFORE_SIGN_OUT_LIMIT_MS = 20_000;

/**
 * Registers work that must finish before this device signs out (the sync queue's flush). Returns
 * a function that removes the registration.
 */
export function registerBeforeSignOut(step: BeforeSignOut): () => void {
  steps.add(step);
  return () => {
    steps.delete(step);
  };
}

/** Runs every registered step; failures are ignored (local copies stay), waiting has a limit. */
export async function runBeforeSignOut(limitMs = BEFORE_SIGN_OUT_LIMIT_MS): Promise<void> {
  if (steps.size === 0) return;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, limitMs);
  });
  const all = Promise.allSettled([...steps].map((step) => Promise.resolve().then(step)));
  await Promise.race([all, limit]);
  clearTimeout(timer);
}
