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
  /** The account the list was loaded for. */
  readonly ownerId: string | null;
  readonly loaded: boolean;
  readonly loading: boolean;
  readonly failed: boolean;
}

/** The signed-in user's cloud items as the Library last loaded them (archived included). */
export const cloudList = createStore<CloudListState>()(() => ({
  items: [],
  ownerId: null,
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
  const user = signedInUser();
  if (!user) {
    cloudList.setState({ items: [], ownerId: null, loaded: false, loading: false, failed: false });
    return;
  }
  cloudList.setState({ loading: true });
  try {
    const items = await listCloudItems(cloudSession.getState().backend, true);
    if (mine === generation) {
      cloudList.setState({ items, ownerId: user.id, loaded: true, loading: false, failed: false });
    }
  } catch {
    if (mine === generation) cloudList.setState({ loading: false, failed: true, loaded: false });
  }
}

export function kindOf(card: LibraryCard): DocumentKind {
  return card.type === "team" ? "teams" : card.type === "sheet" ? "sheet" : "wheel";
}

/**
 * Opens a card in its tool; a cloud card is brought onto this device first. False on failure,
 * which is shown as a toast unless `quiet` (a caller that reports it itself).
 */
export function openCard(card: LibraryCard, quiet = false): boolean {
  if (card.source === "local") {
    const adapter = documentAdapter(kindOf(card));
    if (!adapter) return false;
    adapter.open(card.id);
    navigate(adapter.path(card.type));
    return true;
  }
  return card.item ? openCloudItem(card.item, quiet) : false;
}

export function openCloudItem(item: CloudItem, quiet = false): boolean {
  undismissCloudItem(item.id);
  const adapter = documentAdapter(kindOfType(item.type));
  if (!adapter || !adapter.openCloud(item)) {
    if (!quiet) toast("library.openFailed", "error");
    return false;
  }
  navigate(adapter.path(item.type));
  return true;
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

/**
 * Deletes what the scope names; nothing is touched on the device before the cloud answers.
 * Throws when the cloud call fails or the card's tool is not loaded.
 */
export async function deleteFromLibrary(card: LibraryCard, scope: DeleteScope): Promise<void> {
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

export type Deletion = "deleted-from-cloud" | "deleted-everywhere" | "deleted-from-device";

/** What a delete of the card in that scope did, once it succeeded. */
export function deletionOf(card: LibraryCard, scope: DeleteScope): Deletion {
  if (card.source === "cloud" || (scope === "cloud" && card.cloudId)) return "deleted-from-cloud";
  return scope === "everywhere" && card.cloudId ? "deleted-everywhere" : "deleted-from-device";
}

const DELETION_TEXT: Readonly<Record<Deletion, string>> = {
  "deleted-from-cloud": "library.deletedFromCloud",
  "deleted-everywhere": "library.deletedEverywhere",
  "deleted-from-device": "library.deletedFromDevice",
};

export async function deleteCard(card: LibraryCard, scope: DeleteScope): Promise<void> {
  try {
    await deleteFromLibrary(card, scope);
    toast(DELETION_TEXT[deletionOf(card, scope)]);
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
      await deleteFromLibrary(card, "everywhere");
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
