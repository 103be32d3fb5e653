import { useEffect, useState } from "react";
import { useI18n } from "../../base";
import { setAutoSyncPreference, useSyncState } from "./cloudSync";
import {
  documentAdapter,
  documentAdapters,
  subscribeDocuments,
  type DocumentKind,
} from "./documents";
import { useCloudSession } from "./session";
import { syncBadge, waitingCount, type SyncContext } from "./syncStatus";
import "./syncBadge.css";

function useDocumentsVersion(): number {
  const [version, setVersion] = useState(0);
  useEffect(() => subscribeDocuments(() => setVersion((v) => v + 1)), []);
  return version;
}

/**
 * The cloud status of the document on screen in a tool, how many documents wait, and the
 * auto-sync switch.
 */
export function CloudSyncBadge({ kind }: { readonly kind: DocumentKind }) {
  const { t } = useI18n();
  useDocumentsVersion();
  const signedIn = useCloudSession((s) => s.backend !== null && s.user !== null);
  const syncing = useSyncState((s) => s.syncing);
  const failed = useSyncState((s) => s.failed);
  const online = useSyncState((s) => s.online);
  const autoSync = useSyncState((s) => s.autoSync);
  const adapter = documentAdapter(kind);
  const id = kind === "teams" ? "teams" : adapter?.activeId();
  const doc = id !== undefined ? adapter?.document(id) : undefined;
  if (!doc || !doc.hasContent) return null;
  const ctx: SyncContext = { signedIn, online, autoSync, syncing, failed };
  const badge = syncBadge(doc, ctx);
  const waiting = signedIn
    ? waitingCount(
        documentAdapters().flatMap((a) => a.documents()),
        ctx,
      )
    : 0;
  const switchTitle = !online
    ? t("sync.autoSyncOfflineTitle")
    : autoSync
      ? t("sync.autoSyncOnTitle")
      : t("sync.autoSyncOffTitle");
  return (
    <div className="sync-badge" data-status={badge.status} role="status">
      <span className="sync-badge__label" title={t(badge.detailKey)}>
        {t(badge.labelKey)}
      </span>
      <span className="sync-badge__detail">{t(badge.detailKey)}</span>
      {waiting > 0 && (
        <span className="sync-badge__count">{t("sync.waiting", { count: waiting })}</span>
      )}
      {signedIn && (
        <button
          type="button"
          className="sync-badge__switch"
          title={switchTitle}
          aria-pressed={autoSync}
          onClick={() => setAutoSyncPreference(!autoSync)}
        >
          {autoSync ? t("sync.autoSyncOn") : t("sync.autoSyncOff")}
        </button>
      )}
    </div>
  );
}
