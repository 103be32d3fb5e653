import { createStore } from "zustand/vanilla";
import { navigate, t } from "../../base";
import { showToast } from "../../ui";
import {
  archiveCloudItem,
  deleteCloudItem,
  listCloudItems,
  listCloudVersions,
  unarchiveCloudItem,
} from "../cloud/cloudItems";
import { cloudSync } from "../cloud/cloudSync";
import { documentAdapter, kindOfType, type DocumentKind } from "../cloud/documents";
import { dismissCloudItem, undismissCloudItem } from "../cloud/preferences";
import { cloudSession, signedInUser } from "../cloud/session";
import type { CloudItem, CloudVersion } from "../cloud/types";
import type { LibraryCard } from "./cards";

export type DeleteScope = "everywhere" | "device" | "cloud";

export interface CloudListState {
  readonly items: readonly CloudItem[];
  readonly loaded: boolean;
  readonly loading: boolean;
  readonly failed: boolean;
}

/** The signed-in user's cloud items as the Library last loaded them (archived included). */
export const cloudList = createStore<CloudListState>()(() => ({
  items: [],
  loaded: false,
  loading: false,
  failed: false,
}));

const toast = (
  key: string,
  tone: "info" | "success" | "error" = "success",
  params?: Record<string, string | number>,
) => void showToast(t(key, params), tone);

let generation = 0;

export async function reloadCloudList(): Promise<void> {
  const mine = ++generation;
  if (!signedInUser()) {
    cloudList.setState({ items: [], loaded: false, loading: false, failed: false });
    return;
  }
  cloudList.setState({ loading: true });
  try {
    const items = await listCloudItems(cloudSession.getState().backend, true);
    if (mine === generation)
      cloudList.setState({ items, loaded: true, loading: false, failed: false });
  } catch {
    if (mine === generation) cloudList.setState({ loading: false, failed: true, loaded: false });
  }
}

function kindOf(card: LibraryCard): DocumentKind {
  return card.type === "team" ? "teams" : card.type === "sheet" ? "sheet" : "wheel";
}

/** Opens a card in its tool; a cloud card is brought onto this device first. */
export function openCard(card: LibraryCard): void {
  if (card.source === "local") {
    const adapter = documentAdapter(kindOf(card));
    if (!adapter) return;
    adapter.open(card.id);
    navigate(adapter.path(card.type));
    return;
  }
  if (card.item) openCloudItem(card.item);
}

export function openCloudItem(item: CloudItem): void {
  undismissCloudItem(item.id);
  const adapter = documentAdapter(kindOfType(item.type));
  if (!adapter || !adapter.openCloud(item)) {
    toast("library.openFailed", "error");
    return;
  }
  navigate(adapter.path(item.type));
}

export async function syncCard(card: LibraryCard): Promise<void> {
  if (!signedInUser()) {
    toast("library.signInToSync", "info");
    return;
  }
  if (card.source !== "local") return;
  try {
    await cloudSync.syncDocument(kindOf(card), card.id, { quiet: true });
    toast(
      card.cloudId
        ? "sync.cloudUpdated"
        : card.type === "sheet"
          ? "sync.sheetSavedToCloud"
          : "sync.savedToCloud",
    );
  } catch {
    toast("library.syncItemFailed", "error");
  }
  await reloadCloudList();
}

export async function syncAllCards(): Promise<void> {
  await cloudSync.syncAll();
  await reloadCloudList();
}

/** Deletes what the scope names; nothing is touched on the device before the cloud answers. */
async function deleteOne(card: LibraryCard, scope: DeleteScope): Promise<void> {
  const backend = cloudSession.getState().backend;
  if (card.source === "cloud") {
    await deleteCloudItem(backend, card.id);
    undismissCloudItem(card.id);
    return;
  }
  const adapter = documentAdapter(kindOf(card));
  if (!adapter) throw new Error("tool not loaded");
  if (!card.cloudId) {
    adapter.remove(card.id);
    return;
  }
  if (scope === "device") {
    dismissCloudItem(card.cloudId);
    adapter.remove(card.id);
    return;
  }
  await deleteCloudItem(backend, card.cloudId);
  if (scope === "everywhere") adapter.remove(card.id);
  else adapter.unlinkCloud(card.id);
}

export async function deleteCard(card: LibraryCard, scope: DeleteScope): Promise<void> {
  try {
    await deleteOne(card, scope);
    const done =
      card.source === "cloud" || (scope === "cloud" && card.cloudId)
        ? "library.deletedFromCloud"
        : scope === "everywhere" && card.cloudId
          ? "library.deletedEverywhere"
          : "library.deletedFromDevice";
    toast(done);
  } catch {
    toast("library.deleteFailed", "error");
  }
  await reloadCloudList();
}

/** Deletes each selected card everywhere, in list order, counting failures. */
export async function bulkDelete(
  cards: readonly LibraryCard[],
): Promise<{ deleted: number; failed: number }> {
  let deleted = 0;
  let failed = 0;
  for (const card of cards) {
    try {
      await deleteOne(card, "everywhere");
      deleted += 1;
    } catch {
      failed += 1;
    }
  }
  await reloadCloudList();
  const message = t("library.deletedCount", { count: deleted });
  showToast(
    failed > 0 ? message + t("library.failedSuffix", { count: failed }) : message,
    failed > 0 ? "error" : "success",
  );
  return { deleted, failed };
}

/** Archives the selected cloud cards not archived yet. */
export async function bulkArchive(cards: readonly LibraryCard[]): Promise<number> {
  const targets = cards.filter((c) => c.source === "cloud" && !c.archived);
  if (targets.length === 0) {
    toast("library.archiveCloudOnlyHint", "info");
    return 0;
  }
  const backend = cloudSession.getState().backend;
  let archived = 0;
  for (const card of targets) {
    try {
      await archiveCloudItem(backend, card.id);
      archived += 1;
    } catch {
      // counted by what succeeded
    }
  }
  await reloadCloudList();
  toast("library.archivedCount", "success", { count: archived });
  return archived;
}

function cloudIdOf(card: LibraryCard): string | undefined {
  return card.source === "cloud" ? card.id : card.cloudId;
}

export async function setArchived(card: LibraryCard, archived: boolean): Promise<void> {
  const id = cloudIdOf(card);
  if (!id) return;
  const backend = cloudSession.getState().backend;
  try {
    if (archived) await archiveCloudItem(backend, id);
    else await unarchiveCloudItem(backend, id);
    toast(archived ? "library.movedToArchive" : "library.restoredFromArchive");
  } catch {
    toast(archived ? "library.archiveFailed" : "library.restoreFailed", "error");
  }
  await reloadCloudList();
}

export function loadVersions(card: LibraryCard): Promise<CloudVersion[]> {
  const id = cloudIdOf(card);
  return id ? listCloudVersions(cloudSession.getState().backend, id) : Promise.resolve([]);
}

/** Copies a version to this device as a separate document and opens it. */
export function copyVersion(card: LibraryCard, version: CloudVersion): void {
  const item = card.item ?? cloudList.getState().items.find((i) => i.id === cloudIdOf(card));
  const adapter = documentAdapter(kindOf(card));
  if (!item || !adapter || !adapter.copyVersion(version, item)) {
    toast("library.versionCopyFailed", "error");
    return;
  }
  navigate(adapter.path(item.type === "slot" ? "wheel" : item.type));
  toast("library.versionCopied");
}
