import type { DocumentAdapter, SyncDocument } from "../../../library";
import type { SpinSheet } from "../model/types";
import { sheetCloudConfig } from "./cloudOperations";
import { sheetStore } from "./useSpinSheets";

const views = new WeakMap<SpinSheet, SyncDocument>();
function view(sheet: SpinSheet): SyncDocument {
  let doc = views.get(sheet);
  if (!doc) {
    doc = {
      kind: "sheet",
      id: sheet.id,
      title: sheet.title,
      createdAt: sheet.createdAt,
      updatedAt: sheet.updatedAt,
      hasContent: true,
      config: () => sheetCloudConfig(sheet),
      ...(sheet.cloudId !== undefined ? { cloudId: sheet.cloudId } : {}),
      ...(sheet.cloudSyncedAt !== undefined ? { cloudSyncedAt: sheet.cloudSyncedAt } : {}),
      ...(sheet.cloudUpdatedAt !== undefined ? { cloudUpdatedAt: sheet.cloudUpdatedAt } : {}),
      ...(sheet.localOnly !== undefined ? { localOnly: sheet.localOnly } : {}),
    };
    views.set(sheet, doc);
  }
  return doc;
}

const store = () => sheetStore.getState();

/** Spin Sheets as sync and the Library see them. */
export const sheetCloudAdapter: DocumentAdapter = {
  kind: "sheet",
  documents: () => store().sheets.map(view),
  document(id) {
    const sheet = store().sheets.find((s) => s.id === id);
    return sheet ? view(sheet) : undefined;
  },
  subscribe(listener) {
    return sheetStore.subscribe((s, prev) => {
      if (s.sheets !== prev.sheets || s.activeSheetId !== prev.activeSheetId) listener();
    });
  },
  activeId: () => store().activeSheetId,
  setCloudLink: (id, link) => store().setCloudLink(id, link),
  // Sheets are few: one change each.
  setCloudLinks: (links) => links.forEach(({ id, link }) => store().setCloudLink(id, link)),
  unlinkCloud: (id) => store().unlinkCloud(id),
  resolveConflict: (id, remote) =>
    store().resolveCloudConflict(id, remote.config, remote.updated_at),
  importFromCloud: (items) =>
    items.filter((item) =>
      store().importCloudSheet(
        item.config,
        { id: item.id, title: item.title, updatedAt: item.updated_at },
        false,
      ),
    ).length,
  pruneStarters: () => store().pruneStarterSheets(),
  openCloud(item) {
    const linked = store().sheets.find((s) => s.cloudId === item.id);
    if (linked) {
      store().selectSheet(linked.id);
      return true;
    }
    return store().importCloudSheet(
      item.config,
      { id: item.id, title: item.title, updatedAt: item.updated_at },
      true,
    );
  },
  open: (id) => store().selectSheet(id),
  remove: (id) => store().removeSheet(id),
  rename(id, title) {
    if (!store().sheets.some((s) => s.id === id)) return false;
    store().renameSheet(id, title);
    return true;
  },
  duplicate: (id) => store().duplicateSheet(id),
  copyVersion: (version) => store().addSheetCopy(version.config, version.title),
  path: () => "/spinsheet",
};
