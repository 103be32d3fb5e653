/** Whether the stored wheel library holds a wheel with at least two eligible entries (read-only). */
export function hasSpinnableSavedWheel(raw: string | null): boolean {
  if (!raw) return false;
  try {
    const envelope: unknown = JSON.parse(raw);
    if (!isRecord(envelope) || envelope.version !== 12 || !isRecord(envelope.state)) return false;
    const wheels = envelope.state.wheels;
    if (!Array.isArray(wheels)) return false;
    return wheels.some((wheel) => {
      if (!isRecord(wheel) || !Array.isArray(wheel.entries)) return false;
      const eligible = wheel.entries.filter(
        (entry) =>
          isRecord(entry) &&
          entry.enabled !== false &&
          typeof entry.text === "string" &&
          entry.text.trim() !== "",
      );
      return eligible.length >= 2;
    });
  } catch {
    return false;
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function readSavedWheelLibrary(): string | null {
  try {
    return window.localStorage.getItem("turnaki:v12");
  } catch {
    return null;
  }
}
