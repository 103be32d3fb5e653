import { safeStorage, type SafeStorage } from "../storage/safeStorage";
import { STORAGE_KEYS } from "../storage/storageKeys";

const KEPT = 500;

/**
 * The ids new cloud items are created under, chosen by this device and remembered before the
 * request goes out. A send whose answer is lost (the page reloaded, the connection dropped) is
 * sent again under the same id, so it can never make a second cloud copy.
 */
export interface PendingCreates {
  /** The id for each sync key's next create: the remembered one, or a new one remembered now. */
  idsFor(keys: readonly string[]): string[];
  /** Drops the key's id and remembers a new one (the old one belongs to someone else). */
  renew(key: string): string;
  /** Forgets the keys' ids once their items are linked. */
  clear(keys: readonly string[]): void;
  /** Every remembered [sync key, id]. */
  entries(): [string, string][];
}

/** A version 4 UUID: the backend keeps a chosen id only in that form. */
export function newCloudId(): string {
  const c = globalThis.crypto;
  if (typeof c?.randomUUID === "function") return c.randomUUID();
  const bytes = new Uint8Array(16);
  if (typeof c?.getRandomValues === "function") c.getRandomValues(bytes);
  else for (let i = 0; i < 16; i++) bytes[i] = Math.floor(Math.random() * 256);
  bytes[6] = ((bytes[6] ?? 0) & 0x0f) | 0x40;
  bytes[8] = ((bytes[8] ?? 0) & 0x3f) | 0x80;
  const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** Pending ids kept in a map of sync key to id; `load` and `save` decide where it lives. */
function pendingCreates(
  load: () => Record<string, string>,
  save: (ids: Record<string, string>) => void,
): PendingCreates {
  const update = (change: (ids: Map<string, string>) => void) => {
    const ids = new Map(Object.entries(load()));
    change(ids);
    // Oldest first: a document deleted before it was ever sent leaves an id that ages out.
    save(Object.fromEntries([...ids].slice(-KEPT)));
  };
  return {
    idsFor(keys) {
      const known = load();
      const out = keys.map((key) => known[key] ?? "");
      if (out.every((id) => id !== "")) return out;
      update((ids) => {
        keys.forEach((key, i) => {
          if (out[i] !== "") return;
          out[i] = newCloudId();
          ids.set(key, out[i]);
        });
      });
      return out;
    },
    renew(key) {
      const id = newCloudId();
      update((ids) => {
        ids.delete(key);
        ids.set(key, id);
      });
      return id;
    },
    entries: () => Object.entries(load()),
    clear(keys) {
      const known = load();
      if (!keys.some((key) => key in known)) return;
      update((ids) => keys.forEach((key) => ids.delete(key)));
    },
  };
}

/** Pending ids in local storage, where they outlive a reload. */
export function storedPendingCreates(storage: SafeStorage = safeStorage): PendingCreates {
  return pendingCreates(
    () => {
      try {
        const value = JSON.parse(storage.read(STORAGE_KEYS.cloudPendingCreates) ?? "{}") as unknown;
        if (!value || typeof value !== "object" || Array.isArray(value)) return {};
        return Object.fromEntries(
          Object.entries(value).filter((e): e is [string, string] => typeof e[1] === "string"),
        );
      } catch {
        return {};
      }
    },
    (ids) => {
      if (Object.keys(ids).length === 0) storage.remove(STORAGE_KEYS.cloudPendingCreates);
      else storage.write(STORAGE_KEYS.cloudPendingCreates, JSON.stringify(ids));
    },
  );
}

/** Pending ids held in memory (a page without storage, tests). */
export function memoryPendingCreates(): PendingCreates {
  let ids: Record<string, string> = {};
  return pendingCreates(
    () => ids,
    (next) => void (ids = next),
  );
}
