import type { DocumentAdapter, SyncDocument } from "../../library";
import { parseRoster } from "./roster";
import { useTeams, type TeamsStore } from "./teamsStore";
import { hasContent, type TeamsState } from "./teamsState";

const CLOUD_FIELDS = new Set(["cloudId", "cloudSyncedAt", "cloudUpdatedAt", "localOnly"]);

/** The Teams configuration as the cloud keeps it: the state without link fields. */
function cloudConfig(store: TeamsStore): unknown {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(store)) {
    if (typeof value !== "function" && value !== undefined && !CLOUD_FIELDS.has(key)) {
      out[key] = value;
    }
  }
  return out;
}

let last: { store: TeamsStore; doc: SyncDocument } | undefined;
function view(store: TeamsStore): SyncDocument {
  if (last?.store === store) return last.doc;
  const state: TeamsState = store;
  const doc: SyncDocument = {
    kind: "teams",
    id: "teams",
    title: "Teams",
    createdAt: state.updatedAt,
    updatedAt: state.updatedAt,
    hasContent: hasContent(state, parseRoster(state.rosterText).length),
    config: () => cloudConfig(store),
    ...(state.cloudId !== undefined ? { cloudId: state.cloudId } : {}),
    ...(state.cloudSyncedAt !== undefined ? { cloudSyncedAt: state.cloudSyncedAt } : {}),
    ...(state.cloudUpdatedAt !== undefined ? { cloudUpdatedAt: state.cloudUpdatedAt } : {}),
    ...(state.localOnly !== undefined ? { localOnly: state.localOnly } : {}),
  };
  last = { store, doc };
  return doc;
}

const store = () => useTeams.getState();

/** The one Teams state as sync and the Library see it. */
export const teamsCloudAdapter: DocumentAdapter = {
  kind: "teams",
  documents: () => [view(store())],
  document: (id) => (id === "teams" ? view(store()) : undefined),
  subscribe: (listener) => useTeams.subscribe(() => listener()),
  activeId: () => undefined,
  setCloudLink: (_id, link) =>
    store().setCloudLink(link.cloudId, link.cloudSyncedAt, link.cloudUpdatedAt),
  setCloudLinks: (links) =>
    links.forEach(({ link }) =>
      store().setCloudLink(link.cloudId, link.cloudSyncedAt, link.cloudUpdatedAt),
    ),
  unlinkCloud: () => store().unlinkCloud(),
  resolveConflict(_id, remote, sentUpdatedAt) {
    // The device's version is already saved as its own item; a state changed meanwhile stays.
    if (store().updatedAt !== sentUpdatedAt) return true;
    return store().adoptCloud(remote.config, remote.id, remote.updated_at);
  },
  importFromCloud: () => 0,
  pruneStarters: () => undefined,
  openCloud: (item) => store().adoptCloud(item.config, item.id, item.updated_at),
  open: () => undefined,
  remove: () => store().clearSaved(),
  // The one Teams state has no title of its own and no second copy.
  rename: () => false,
  duplicate: () => undefined,
  copyVersion: (version, item) => store().adoptCloud(version.config, item.id, item.updated_at),
  path: () => "/teams",
};
