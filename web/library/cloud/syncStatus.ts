import { isDeviceOnly, isDirty, syncKey, type SyncDocument } from "./documents";

export type SyncStatus =
  "signed-out" | "syncing" | "error" | "device-only" | "offline" | "synced" | "auto-off" | "queued";

export interface SyncContext {
  readonly signedIn: boolean;
  readonly online: boolean;
  readonly autoSync: boolean;
  readonly syncing: ReadonlySet<string>;
  readonly failed: ReadonlySet<string>;
}

export interface SyncBadge {
  readonly status: SyncStatus;
  readonly labelKey: string;
  readonly detailKey: string;
}

/** The status of one document; the rules are tested in this order. */
export function syncBadge(doc: SyncDocument, ctx: SyncContext): SyncBadge {
  const key = syncKey(doc.kind, doc.id);
  const dirty = isDirty(doc);
  if (!ctx.signedIn)
    return { status: "signed-out", labelKey: "sync.localOnly", detailKey: "sync.signInDetail" };
  if (ctx.syncing.has(key))
    return { status: "syncing", labelKey: "sync.saving", detailKey: "sync.savingDetail" };
  if (ctx.failed.has(key))
    return { status: "error", labelKey: "sync.failed", detailKey: "sync.failedDetail" };
  if (isDeviceOnly(doc))
    return {
      status: "device-only",
      labelKey: "sync.localOnly",
      detailKey: "sync.deviceOnlyDetail",
    };
  if (!ctx.online) {
    return dirty
      ? { status: "offline", labelKey: "sync.offline", detailKey: "sync.offlineDetail" }
      : { status: "synced", labelKey: "sync.synced", detailKey: "sync.upToDate" };
  }
  if (!dirty) return { status: "synced", labelKey: "sync.saved", detailKey: "sync.upToDate" };
  if (!ctx.autoSync)
    return { status: "auto-off", labelKey: "sync.unsaved", detailKey: "sync.autoOffDetail" };
  return {
    status: "queued",
    labelKey: "sync.unsaved",
    detailKey: doc.cloudId ? "sync.queuedDetail" : "sync.willSaveDetail",
  };
}

const WAITING: ReadonlySet<SyncStatus> = new Set([
  "offline",
  "auto-off",
  "queued",
  "syncing",
  "error",
]);

/** How many documents wait for the cloud (offline, auto-off, queued, syncing or failed). */
export function waitingCount(docs: readonly SyncDocument[], ctx: SyncContext): number {
  let count = 0;
  for (const doc of docs) {
    if (doc.hasContent && WAITING.has(syncBadge(doc, ctx).status)) count += 1;
  }
  return count;
}
