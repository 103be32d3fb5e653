/** Version parts: digits and dots only, empty parts dropped, unreadable parts 0. */
function parts(version: string): number[] {
  return version
    .replace(/[^0-9.]/g, "")
    .split(".")
    .filter((part) => part !== "")
    .map((part) => Number.parseInt(part, 10) || 0);
}

/** Strictly newer, part by part, a missing part counting as 0. */
export function isNewerVersion(candidate: string, current: string): boolean {
  const a = parts(candidate);
  const b = parts(current);
  for (let i = 0; i < Math.max(a.length, b.length); i++) {
    const x = a[i] ?? 0;
    const y = b[i] ?? 0;
    if (x !== y) return x > y;
  }
  return false;
}
