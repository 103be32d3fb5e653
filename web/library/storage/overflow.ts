import { openDB, type DBSchema, type IDBPDatabase } from "idb";
import { isQuotaExceededError } from "./quotaErrors";
import { quotaSafeWrite } from "./reclaim";
import { STORAGE_KEYS } from "./storageKeys";
import { browserLocalStorage, type StorageLike } from "./storageTypes";

// Document keys too large for local storage live in IndexedDB instead. Everything that fits stays
// in local storage in its usual form; a small list in local storage (`turnaki:overflow:v1`) names
// the keys whose current copy is in the database, so a start knows where to read each one.

export const OVERFLOW_DB_NAME = "turnaki-documents";
const TEXTS = "texts";

interface OverflowSchema extends DBSchema {
  texts: { key: string; value: { key: string; text: string; savedAt: string } };
}

export type OverflowDatabase = IDBPDatabase<OverflowSchema>;

/** A document key named as moved to IndexedDB whose copy this page could not read back. */
export class OverflowUnreadError extends Error {
  constructor(key: string) {
    super(`The saved copy of ${key} could not be read, so it is not replaced`);
    this.name = "OverflowUnreadError";
  }
}

export type OverflowWriteResult = "ok" | "slimmed";

export interface Overflow {
  /**
   * Reads back the copies kept in IndexedDB. Stores read their keys only after it settles (it
   * never rejects); until then, and for good when a copy cannot be read, such a key is not
   * written, so no half-loaded store can replace what is saved.
   */
  ready(): Promise<void>;
  /** The stored text of a key: the newest copy being moved, the database's copy, or local storage. */
  read(key: string): string | null;
  /**
   * Stores a text: in local storage when it fits (after making room the usual way), otherwise in
   * IndexedDB, which settles later. When neither takes it, `slim`'s smaller form is tried in local
   * storage; failing that the write raises (or rejects) and the previous copy stays in place.
   */
  write(
    key: string,
    text: string,
    slim?: (text: string) => string,
  ): OverflowWriteResult | Promise<OverflowWriteResult>;
  /** Whether a move into IndexedDB is still under way. */
  busy(): boolean;
}

export function openOverflowDatabase(name = OVERFLOW_DB_NAME): Promise<OverflowDatabase> {
  if (typeof indexedDB === "undefined") {
    return Promise.reject(new Error("IndexedDB is not available"));
  }
  return openDB<OverflowSchema>(name, 1, {
    upgrade(db) {
      if (!db.objectStoreNames.contains(TEXTS)) db.createObjectStore(TEXTS, { keyPath: "key" });
    },
  });
}

const unchanged = (text: string) => text;

export function createOverflow(
  storage: StorageLike | null,
  open: () => Promise<OverflowDatabase> = openOverflowDatabase,
): Overflow {
  let database: Promise<OverflowDatabase> | undefined;
  const db = () => {
    database ??= open().catch((error: unknown) => {
      database = undefined; // tried again at the next write
      throw error;
    });
    return database;
  };

  let listed: Set<string> | undefined;
  /** Listed keys not read back yet (or unreadable). */
  const unread = new Set<string>();
  /** The database's copy of each listed key, as this page knows it. */
  const texts = new Map<string, string>();
  /** Texts on their way into the database, newest per key. */
  const moving = new Map<string, string>();
  /** Raised by every write of a key, so an older move that lands late changes nothing. */
  const generation = new Map<string, number>();

  function keys(): Set<string> {
    if (listed) return listed;
    listed = new Set();
    try {
      const value: unknown = JSON.parse(storage?.getItem(STORAGE_KEYS.overflowKeys) ?? "[]");
      if (Array.isArray(value)) {
        for (const key of value) if (typeof key === "string") listed.add(key);
      }
    } catch {
      // An unreadable list names nothing: every key is read from local storage.
    }
    for (const key of listed) unread.add(key);
    return listed;
  }

  /** Stores the list; a key whose local copy is in the way of the list's own room goes first. */
  function saveList(): boolean {
    if (!storage) return false;
    const list = keys();
    try {
      if (list.size === 0) storage.removeItem(STORAGE_KEYS.overflowKeys);
      else storage.setItem(STORAGE_KEYS.overflowKeys, JSON.stringify([...list]));
      return true;
    } catch {
      return false;
    }
  }

  let reading: Promise<void> | undefined;
  function ready(): Promise<void> {
    reading ??= (async () => {
      const wanted = [...keys()];
      if (wanted.length === 0) return;
      try {
        const database = await db();
        for (const key of wanted) {
          const record = await database.get(TEXTS, key);
          if (record) texts.set(key, record.text);
          else keys().delete(key); // nothing there: the local copy is the one
          unread.delete(key);
        }
        saveList();
      } catch {
        // The keys left unread keep their saved copies untouched for this session.
      }
    })();
    return reading;
  }

  function read(key: string): string | null {
    const move = moving.get(key);
    if (move !== undefined) return move;
    if (keys().has(key)) return texts.get(key) ?? null;
    return storage?.getItem(key) ?? null;
  }

  function forgetDatabaseCopy(key: string): void {
    if (!keys().delete(key)) return;
    texts.delete(key);
    saveList();
    void db()
      .then((database) => database.delete(TEXTS, key))
      .catch(() => undefined); // a stale record is never read: the list no longer names it
  }

  async function moveToDatabase(
    key: string,
    text: string,
    turn: number,
  ): Promise<OverflowWriteResult> {
    const database = await db();
    const tx = database.transaction(TEXTS, "readwrite");
    const put = tx.store.put({ key, text, savedAt: new Date().toISOString() });
    // Committed at once: a write made as the page is left must not wait for the page.
    (tx as unknown as { commit?: () => void }).commit?.();
    await put;
    await tx.done;
    if (generation.get(key) !== turn) return "ok"; // a later write of the key decides
    texts.set(key, text);
    // Named before the local copy goes, so a start in between still finds the text.
    const wasListed = keys().has(key);
    keys().add(key);
    if (!saveList()) {
      // The list itself does not fit: the local copy, superseded now, makes room for it.
      storage?.removeItem(key);
      if (!saveList()) {
        if (!wasListed) keys().delete(key);
        throw new DOMException("The overflow list could not be stored", "QuotaExceededError");
      }
    }
    try {
      storage?.removeItem(key);
    } catch {
      // Left behind, the old local copy is never read: the list names the key.
    }
    return "ok";
  }

  function write(
    key: string,
    text: string,
    slim?: (text: string) => string,
  ): OverflowWriteResult | Promise<OverflowWriteResult> {
    keys();
    if (unread.has(key)) throw new OverflowUnreadError(key);
    if (!storage) throw new DOMException("Local storage is not available", "SecurityError");
    const turn = (generation.get(key) ?? 0) + 1;
    generation.set(key, turn);
    try {
      // A key already in the database tries local storage once; it rarely shrinks back.
      if (keys().has(key)) storage.setItem(key, text);
      else quotaSafeWrite(storage, key, text, unchanged);
      moving.delete(key);
      forgetDatabaseCopy(key);
      return "ok";
    } catch (error) {
      if (!isQuotaExceededError(error)) throw error;
      moving.set(key, text);
      return moveToDatabase(key, text, turn)
        .catch((dbError: unknown) => {
          if (generation.get(key) !== turn) return "ok" as const;
          const smaller = slim?.(text);
          if (smaller !== undefined && smaller !== text && !keys().has(key)) {
            try {
              quotaSafeWrite(storage, key, smaller, unchanged);
              return "slimmed" as const;
            } catch {
              // Reported below as the full storage it is.
            }
          }
          throw isQuotaExceededError(dbError) ? dbError : error;
        })
        .finally(() => {
          if (moving.get(key) === text && generation.get(key) === turn) moving.delete(key);
        });
    }
  }

  return {
    ready,
    read,
    write,
    busy: () => moving.size > 0,
  };
}

let page: Overflow | undefined;

/** The page's overflow over its local storage and the `turnaki-documents` database. */
export function pageOverflow(): Overflow {
  page ??= createOverflow(browserLocalStorage());
  return page;
}
