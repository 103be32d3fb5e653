// An in-memory double of the backend's cloud calls, with the conditional update's contract and
// switches for the faults sync must survive.
import type { CloudBackend, CloudItemChanges, NewCloudItem, SyncParams } from "../cloud/backend";
import { CloudBackendError } from "../cloud/backend";
import type { CloudItem, CloudVersion, OnlineItemType } from "../cloud/types";

export interface CloudDouble extends CloudBackend {
  readonly items: Map<string, CloudItem>;
  readonly versions: CloudVersion[];
  /** Every call made, by name. */
  readonly calls: string[];
  /** The next calls fail with a backend error. */
  failNext(count?: number): void;
  /** Acts as a backend that ignores chosen ids and assigns its own. */
  assignIds(): void;
  /** The next write is carried out but its answer never arrives (the caller sees a failure). */
  loseNextAnswer(): void;
  /** Calls wait until `release` is called. */
  hold(): void;
  release(): void;
  /** An edit from another device: a new `updated_at`. */
  editElsewhere(id: string, config: unknown, title?: string): CloudItem;
}

export function createCloudDouble(ownerId = "owner-1"): CloudDouble {
  const items = new Map<string, CloudItem>();
  const versions: CloudVersion[] = [];
  const calls: string[] = [];
  let failures = 0;
  let losing = false;
  let assigning = false;
  let held: (() => void)[] | null = null;
  let clock = Date.UTC(2026, 0, 1);
  let ids = 0;
  const stamp = () => new Date((clock += 1000)).toISOString().replace("Z", "000+00:00");

  async function gate(name: string) {
    calls.push(name);
    if (held) await new Promise<void>((resolve) => held!.push(resolve));
    if (failures > 0) {
      failures -= 1;
      throw new CloudBackendError("Internal server error", "500");
    }
  }

  /** Hands a write's answer back, unless it is to be lost on the way. */
  const answer = <T>(value: T): T => {
    if (!losing) return value;
    losing = false;
    throw new CloudBackendError("Failed to fetch");
  };

  const add = (id: string, row: NewCloudItem): CloudItem => {
    const at = stamp();
    const item: CloudItem = {
      id,
      owner_id: row.owner_id || ownerId,
      type: row.type as OnlineItemType,
      title: row.title,
      description: row.description,
      config: structuredClone(row.config),
      thumbnail: row.thumbnail,
      is_archived: false,
      created_at: at,
      updated_at: at,
    };
    items.set(item.id, item);
    return item;
  };

  const put = (id: string, changes: Partial<CloudItem>): CloudItem => {
    const current = items.get(id)!;
    const next: CloudItem = { ...current, ...changes, updated_at: stamp() };
    items.set(id, next);
    return next;
  };

  return {
    items,
    versions,
    calls,
    failNext: (count = 1) => void (failures = count),
    loseNextAnswer: () => void (losing = true),
    assignIds: () => void (assigning = true),
    hold: () => void (held = []),
    release() {
      const waiting = held ?? [];
      held = null;
      for (const resolve of waiting) resolve();
    },
    editElsewhere: (id, config, title) =>
      put(id, { config, ...(title !== undefined ? { title } : {}) }),

    async listItems({ includeArchived, limit }) {
      await gate("listItems");
      return [...items.values()]
        .filter((i) => includeArchived || !i.is_archived)
        .sort((a, b) => (a.updated_at < b.updated_at ? 1 : -1))
        .slice(0, limit);
    },
    async insertItem(row: NewCloudItem) {
      await gate("insertItem");
      return answer(add(`item-${++ids}`, row));
    },
    async createItems(rows) {
      await gate("createItems");
      // Like the backend: an id that exists is left alone, whoever owns it.
      if (assigning) return answer(rows.map((row) => add(`item-${++ids}`, row)));
      return answer(rows.filter((row) => !items.has(row.id)).map((row) => add(row.id, row)));
    },
    async getItem(id) {
      await gate("getItem");
      const item = items.get(id);
      return item && item.owner_id === ownerId ? item : null;
    },
    async updateItem(id: string, changes: CloudItemChanges) {
      await gate("updateItem");
      if (!items.has(id)) throw new CloudBackendError("not found", "PGRST116");
      return put(id, changes as Partial<CloudItem>);
    },
    async deleteItem(id: string) {
      await gate("deleteItem");
      items.delete(id);
    },
    async syncItem(p: SyncParams) {
      await gate("syncItem");
      const current = items.get(p.p_id);
      if (!current) return { status: "missing", row: null };
      if (p.p_expected_updated_at !== null && p.p_expected_updated_at !== current.updated_at) {
        return { status: "conflict", row: current };
      }
      const title = p.p_title.trim() || "Untitled Turnaki item";
      const row = put(p.p_id, { title, config: structuredClone(p.p_config) });
      return answer({ status: "ok", row });
    },
    async listVersions(itemId: string) {
      await gate("listVersions");
      return versions.filter((v) => v.item_id === itemId).reverse();
    },
    async insertVersions(rows) {
      await gate("insertVersions");
      for (const row of rows) {
        versions.push({ id: `v-${versions.length + 1}`, created_at: stamp(), ...row });
      }
    },
  };
}
