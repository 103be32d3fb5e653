/** Whether the backend client left a session on this device (`sb-…-auth-token`). */
export function hasStoredSession(storage: Pick<Storage, "length" | "key"> | undefined): boolean {
  if (!storage) return false;
  try {
    for (let i = 0; i < storage.length; i += 1) {
      const key = storage.key(i);
      if (key?.startsWith("sb-") && key.endsWith("-auth-token")) return true;
    }
  } catch {
    // Storage that cannot be read holds no session we could use.
  }
  return false;
}

export function browserStorage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}
