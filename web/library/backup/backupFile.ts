/** The backup file: every field of the wheels as the library holds them. */
export function writeBackup(wheels: readonly unknown[], exportedAt: string): string {
  return JSON.stringify({ version: 1, exportedAt, wheels }, null, 2);
}

export type BackupReading =
  | { readonly ok: true; readonly wheels: readonly unknown[] }
  | { readonly ok: false; readonly reason: "unreadable" | "not-a-backup" };

/**
 * The wheels of a backup that pass `isWheel` (the wheel's structural check, given by the
 * caller). Text that does not parse is "unreadable"; no usable wheel is "not-a-backup".
 */
export function readBackup(source: string, isWheel: (value: unknown) => boolean): BackupReading {
  let parsed: unknown;
  try {
    parsed = JSON.parse(source.startsWith("\uFEFF") ? source.slice(1) : source);
  } catch {
    return { ok: false, reason: "unreadable" };
  }
  return backupWheels(parsed, isWheel);
}

export function backupWheels(parsed: unknown, isWheel: (value: unknown) => boolean): BackupReading {
  const list =
    typeof parsed === "object" && parsed !== null && !Array.isArray(parsed)
      ? (parsed as { wheels?: unknown }).wheels
      : undefined;
  const wheels = Array.isArray(list) ? list.filter(isWheel) : [];
  return wheels.length > 0 ? { ok: true, wheels } : { ok: false, reason: "not-a-backup" };
}
