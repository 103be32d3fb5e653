/** A random UUID; a short random base-36 text where the platform offers none. */
export function newId(): string {
  const c = globalThis.crypto;
  if (c && typeof c.randomUUID === "function") return c.randomUUID();
  const bytes = new Uint8Array(10);
  if (c && typeof c.getRandomValues === "function") c.getRandomValues(bytes);
  // Identifiers decide nothing, so a non-crypto source is acceptable here.
  else for (let i = 0; i < bytes.length; i++) bytes[i] = Math.floor(Math.random() * 256);
  return Array.from(bytes, (b) => b.toString(36).padStart(2, "0")).join("");
}

/** ISO 8601 UTC with milliseconds. */
export function nowIso(): string {
  return new Date().toISOString();
}
