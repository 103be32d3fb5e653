import {
  setWheelConfigurationCheck,
  type CloudItem,
  type DocumentAdapter,
  type SyncDocument,
} from "../../library";
import { isWheelShaped, withoutCloudLink, type Wheel } from "../documents";
import { useWheelLibrary } from "./wheelLibraryStore";

/** The wheel record as the cloud keeps it: without this device's link fields. */
function cloudConfig(wheel: Wheel): unknown {
  return withoutCloudLink(wheel);
}

// One view per wheel record: records are immutable, so the view lives as long as the record.
const views = new WeakMap<Wheel, SyncDocument>();
function view(wheel: Wheel): SyncDocument {
  let doc = views.get(wheel);
  if (!doc) {
    doc = {
      kind: "wheel",
      id: wheel.id,
      title: wheel.title,
      createdAt: wheel.createdAt,
      updatedAt: wheel.updatedAt,
      hasContent: true,
      config: () => cloudConfig(wheel),
      ...(wheel.cloudId !== undefined ? { cloudId: wheel.cloudId } : {}),
      ...(wheel.cloudSyncedAt !== undefined ? { cloudSyncedAt: wheel.cloudSyncedAt } : {}),
      ...(wheel.cloudUpdatedAt !== undefined ? { cloudUpdatedAt: wheel.cloudUpdatedAt } : {}),
      ...(wheel.localOnly !== undefined ? { localOnly: wheel.localOnly } : {}),
    };
    views.set(wheel, doc);
  }
  return doc;
}

const store = () => useWheelLibrary.getState();

/** Wheels and reel sets as sync and the Library see them. */
export const wheelCloudAdapter: DocumentAdapter = {
  kind: "wheel",
  documents: () => store().wheels.map(view),
  document(id) {
    const wheel = store().wheels.find((w) => w.id === id);
    return wheel ? view(wheel) : undefined;
  },
  subscribe(listener) {
    return useWheelLibrary.subscribe((s, prev) => {
      if (s.wheels !== prev.wheels || s.activeWheelId !== prev.activeWheelId) listener();
    });
  },
  activeId: () => store().activeWheelId,
  setCloudLink: (id, link) => store().setWheelCloudLink(id, link),
  setCloudLinks: (links) => store().setWheelCloudLinks(links),
  unlinkCloud: (id) => store().unlinkWheelCloud(id),
  resolveConflict: (id, remote) =>
    store().resolveWheelConflict(id, remote.config, remote.updated_at),
  importFromCloud: (items) =>
    store().importCloudWheels(
      items.map((item) => ({
        config: withItemTitle(item),
        cloudId: item.id,
        cloudUpdatedAt: item.updated_at,
      })),
    ),
  pruneStarters: () => store().pruneStarterWheels(),
  openCloud(item) {
    const linked = store().wheels.find((w) => w.cloudId === item.id);
    if (linked) {
      store().selectWheel(linked.id);
      return true;
    }
    const added = store().importWheel(withItemTitle(item), {
      cloudId: item.id,
      cloudUpdatedAt: item.updated_at,
      keepHistory: true,
    });
    return added !== undefined;
  },
  open: (id) => store().selectWheel(id),
  remove: (id) => store().deleteWheel(id),
  rename(id, title) {
    if (!store().wheels.some((w) => w.id === id)) return false;
    store().renameWheel(id, title);
    return true;
  },
  duplicate: (id) => store().duplicateWheel(id)?.id,
  copyVersion(version) {
    if (!isWheelShaped(version.config)) return false;
    const config = version.config as Record<string, unknown>;
    return (
      store().importWheel(
        { ...config, title: version.title || config.title },
        {
          keepHistory: false,
        },
      ) !== undefined
    );
  },
  path: (type) => (type === "slot" ? "/slots" : "/wheelspin"),
};

function withItemTitle(item: CloudItem): unknown {
  const config = item.config as Record<string, unknown>;
  return { ...config, title: item.title.trim() || config.title };
}

/** Hands the wheel's structural check to the cloud library, which cannot import the wheel. */
setWheelConfigurationCheck(isWheelShaped);
