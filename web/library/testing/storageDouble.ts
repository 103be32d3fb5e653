import type { StorageLike } from "../storage/storageTypes";

/** Builds the error a browser raises when local storage is full. */
export function quotaError(): Error {
  const error = new Error("The quota has been exceeded.");
  error.name = "QuotaExceededError";
  return error;
}

/**
 * An in-memory local storage for tests that refuses a write once keys and values would pass
 * `limitBytes` (two bytes per UTF-16 code unit, as browsers count).
 */
export class QuotaStorage implements StorageLike {
  readonly items = new Map<string, string>();
  writes = 0;

  constructor(public limitBytes = Infinity) {}

  get length(): number {
    return this.items.size;
  }

  key(index: number): string | null {
    return [...this.items.keys()][index] ?? null;
  }

  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    const old = this.items.get(key);
    const used = this.usedBytes() - (old === undefined ? 0 : 2 * (key.length + old.length));
    if (used + 2 * (key.length + value.length) > this.limitBytes) throw quotaError();
    this.items.set(key, value);
    this.writes++;
  }

  removeItem(key: string): void {
    this.items.delete(key);
  }

  usedBytes(): number {
    let units = 0;
    for (const [key, value] of this.items) units += key.length + value.length;
    return units * 2;
  }
}
