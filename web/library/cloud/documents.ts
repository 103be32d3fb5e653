import type { CloudItem, CloudLink, CloudLinkFields, CloudVersion, OnlineItemType } from "./types";

/** The three kinds of local document that sync. */
export type DocumentKind = "wheel" | "sheet" | "teams";

/** A local document as sync and the Library see it, whichever tool owns it. */
export interface SyncDocument extends CloudLinkFields {
  readonly kind: DocumentKind;
  /** The document id; "teams" for the one Teams state. */
  readonly id: string;
  readonly title: string;
  readonly createdAt: string;
  readonly updatedAt: string;
  /** Teams counts only when it holds something; wheels and sheets always do. */
  readonly hasContent: boolean;
  /** The record sent as the cloud item's configuration (built when it is sent). */
  config(): unknown;
}

/**
 * What a tool offers sync and the Library. Each tool's store stays the only writer of its
 * documents: these are thin calls onto its named operations, registered from above (the library
 * never imports a tool).
 */
export interface DocumentAdapter {
  readonly kind: DocumentKind;
  documents(): readonly SyncDocument[];
  document(id: string): SyncDocument | undefined;
  subscribe(listener: () => void): () => void;
  /** The document on screen in the tool (wheels and sheets), to notice switches. */
  activeId(): string | undefined;
  setCloudLink(id: string, link: CloudLink): void;
  /** Links many documents in one change of the tool's store (a batch of first saves). */
  setCloudLinks(links: readonly { readonly id: string; readonly link: CloudLink }[]): void;
  /** Removes the link and keeps the document on this device only. */
  unlinkCloud(id: string): void;
  /**
   * The cloud item changed since this device last saw it. Wheels and sheets keep the device's
   * version as a conflicted copy and take the cloud's; Teams adopts the cloud version when the
   * state is still the one that was sent. False when the cloud content cannot be read.
   */
  resolveConflict(id: string, remote: CloudItem, sentUpdatedAt: string): boolean;
  /**
   * The sign-in import of a batch of this kind's items, in one change of the tool's store;
   * returns how many documents were added or replaced.
   */
  importFromCloud(items: readonly CloudItem[]): number;
  /** Removes untouched starter documents once something is linked. */
  pruneStarters(): void;
  /** Selects the local document linked to the item, or adds it; the caller opens the tool. */
  openCloud(item: CloudItem): boolean;
  /** Selects a local document. */
  open(id: string): void;
  /** Deletes a local document (Teams: clears the state). */
  remove(id: string): void;
  /** The tool's own rename; false when the document cannot be renamed (Teams). */
  rename(id: string, title: string): boolean;
  /** The tool's own duplicate: the copy's id, or undefined when nothing was copied. */
  duplicate(id: string): string | undefined;
  /** Copies a version snapshot to this device as a separate document. */
  copyVersion(version: CloudVersion, item: CloudItem): boolean;
  /** The tool's path for a document of this kind (a wheel may open in Slots). */
  path(type?: OnlineItemType): string;
}

export function syncKey(kind: DocumentKind, id: string): string {
  return kind === "teams" ? "teams" : `${kind}:${id}`;
}

/** The cloud type a document is saved as. */
export function cloudTypeOf(kind: DocumentKind): OnlineItemType {
  return kind === "teams" ? "team" : kind;
}

export function kindOfType(type: OnlineItemType): DocumentKind {
  if (type === "team") return "teams";
  if (type === "sheet") return "sheet";
  return "wheel";
}

/** Not linked, never sent, or changed since the last successful send (ISO texts compare as texts). */
export function isDirty(doc: CloudLinkFields & { readonly updatedAt: string }): boolean {
  return !doc.cloudId || !doc.cloudSyncedAt || doc.updatedAt > doc.cloudSyncedAt;
}

/** Kept on this device only by the user's choice. */
export function isDeviceOnly(doc: CloudLinkFields): boolean {
  return doc.localOnly === true && !doc.cloudId;
}

export function needsSync(doc: SyncDocument): boolean {
  return doc.hasContent && isDirty(doc) && !isDeviceOnly(doc);
}

const adapters = new Map<DocumentKind, DocumentAdapter>();
const registryListeners = new Set<() => void>();

/** Registers (or replaces) a tool's adapter. */
export function registerDocumentAdapter(adapter: DocumentAdapter): void {
  if (adapters.get(adapter.kind) === adapter) return;
  adapters.set(adapter.kind, adapter);
  for (const listener of [...registryListeners]) listener();
}

export function documentAdapter(kind: DocumentKind): DocumentAdapter | undefined {
  return adapters.get(kind);
}

export function documentAdapters(): DocumentAdapter[] {
  return (["wheel", "sheet", "teams"] as const)
    .map((kind) => adapters.get(kind))
    .filter((a): a is DocumentAdapter => a !== undefined);
}

/** Calls `listener` on any change of any registered tool's documents, and on registration. */
export function subscribeDocuments(listener: () => void): () => void {
  const unsubscribers = new Map<DocumentAdapter, () => void>();
  const attach = () => {
    for (const adapter of documentAdapters()) {
      if (!unsubscribers.has(adapter)) unsubscribers.set(adapter, adapter.subscribe(listener));
    }
  };
  const onRegistry = () => {
    attach();
    listener();
  };
  registryListeners.add(onRegistry);
  attach();
  return () => {
    registryListeners.delete(onRegistry);
    for (const off of unsubscribers.values()) off();
  };
}

/** Forgets every adapter (tests). */
export function clearDocumentAdapters(): void {
  adapters.clear();
}
