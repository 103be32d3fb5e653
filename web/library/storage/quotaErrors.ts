/** Legacy numeric codes browsers used for a full storage before the named error. */
const QUOTA_CODES = new Set([22, 1014]);

function field(error: unknown, name: string): unknown {
  return typeof error === "object" && error !== null
    ? (error as Record<string, unknown>)[name]
    : undefined;
}

/** True for the platform's "storage is full" error, and any error whose message mentions quota. */
export function isQuotaExceededError(error: unknown): boolean {
  if (field(error, "name") === "QuotaExceededError") return true;
  const code = field(error, "code");
  if (typeof code === "number" && QUOTA_CODES.has(code)) return true;
  const message = field(error, "message");
  return typeof message === "string" && /quota/i.test(message);
}
