import { hashAlias } from "../../base";
import { isDirty, type SyncDocument } from "../cloud/documents";
import type { CloudItem, OnlineItemType } from "../cloud/types";

export type CardSyncState = "local-only" | "synced" | "pending";

/** One listed item of the Library. */
export interface LibraryCard {
  readonly source: "local" | "cloud";
  readonly key: string;
  readonly id: string;
  /** The stored title; views show it through `displayTitle`. */
  readonly title: string;
  readonly type: OnlineItemType;
  readonly updatedAt: string;
  readonly createdAt: string;
  readonly cloudId?: string;
  readonly syncState?: CardSyncState;
  readonly archived: boolean;
  readonly document?: SyncDocument;
  readonly item?: CloudItem;
}

export interface CloudListing {
  readonly signedIn: boolean;
  /** Whether the cloud list has loaded (failed or signed out: not loaded). */
  readonly loaded: boolean;
  readonly items: readonly CloudItem[];
}

const LOCAL_TYPE = { wheel: "wheel", sheet: "sheet", teams: "team" } as const;

/** Local cards (every wheel and sheet, Teams with content) then cloud items not on this device. */
export function buildCards(
  documents: readonly SyncDocument[],
  cloud: CloudListing,
  teamsTitle: string,
): LibraryCard[] {
  const byId = new Map(cloud.items.map((i) => [i.id, i]));
  const linked = new Set<string>();
  const cards: LibraryCard[] = [];
  for (const doc of documents) {
    if (!doc.hasContent) continue;
    const teams = doc.kind === "teams";
    const cloudId = teams && !cloud.signedIn ? undefined : doc.cloudId;
    if (cloudId) linked.add(cloudId);
    const linkedItem = cloudId ? byId.get(cloudId) : undefined;
    cards.push({
      source: "local",
      key: teams ? "local-teams" : `local-${doc.id}`,
      id: teams ? "teams" : doc.id,
      title: teams ? teamsTitle : doc.title,
      type: LOCAL_TYPE[doc.kind],
      updatedAt: doc.updatedAt,
      createdAt: teams ? doc.updatedAt : doc.createdAt,
      ...(cloudId ? { cloudId } : {}),
      syncState: localSyncState(doc, cloudId, cloud, byId),
      archived: linkedItem?.is_archived === true,
      document: doc,
    });
  }
  for (const item of cloud.items) {
    if (linked.has(item.id)) continue;
    cards.push({
      source: "cloud",
      key: `cloud-${item.id}`,
      id: item.id,
      title: item.title,
      type: item.type,
      updatedAt: item.updated_at,
      createdAt: item.created_at,
      archived: item.is_archived,
      item,
    });
  }
  return cards;
}

function localSyncState(
  doc: SyncDocument,
  cloudId: string | undefined,
  cloud: CloudListing,
  loadedIds: ReadonlyMap<string, unknown>,
): CardSyncState {
  if (doc.kind === "teams" && !cloud.signedIn) return "local-only";
  if (!cloudId) return "local-only";
  // A link to an item the loaded (non-empty) list does not hold is a link to nothing.
  if (cloud.signedIn && cloud.loaded && cloud.items.length > 0 && !loadedIds.has(cloudId)) {
    return "local-only";
  }
  return isDirty({ ...doc, cloudId }) ? "pending" : "synced";
}

export type TypeChip = "all" | OnlineItemType | "unsynced";
export type SortOrder = "updated" | "created" | "title";

export interface CardFilter {
  readonly archived: boolean;
  readonly chip: TypeChip;
  readonly query: string;
  readonly sort: SortOrder;
  readonly locale?: string;
}

/** The listing rule: archived state, type chip, title search, then the sort. */
export function filterCards(
  cards: readonly LibraryCard[],
  filter: CardFilter,
  titleOf: (card: LibraryCard) => string = (c) => c.title,
): LibraryCard[] {
  const query = filter.query.trim().toLowerCase();
  const kept = cards.filter((card) => {
    if (card.archived !== filter.archived) return false;
    if (filter.chip === "unsynced") {
      if (card.source !== "local" || card.syncState === "synced") return false;
    } else if (filter.chip !== "all" && card.type !== filter.chip) return false;
    return query === "" || titleOf(card).toLowerCase().includes(query);
  });
  if (filter.sort === "title") {
    const collator = new Intl.Collator(filter.locale);
    return kept.sort((a, b) => collator.compare(titleOf(a), titleOf(b)));
  }
  const field = filter.sort === "created" ? "createdAt" : "updatedAt";
  return kept.sort((a, b) => (a[field] < b[field] ? 1 : a[field] > b[field] ? -1 : 0));
}

const STARTER_TITLES: readonly (readonly [RegExp, string])[] = [
  [/^New wheel(?: (\d+))?$/, "studio.newWheel"],
  [/^New slot(?: (\d+))?$/, "studio.newSlot"],
  [/^New sheet(?: (\d+))?$/, "sheet.newSheet"],
];

/** Stored starter titles ("New wheel 2") in the user's language; anything else as stored. */
export function displayTitle(card: LibraryCard, text: (key: string) => string): string {
  if (card.source === "local") {
    for (const [pattern, key] of STARTER_TITLES) {
      const match = pattern.exec(card.title);
      if (match) return match[1] ? `${text(key)} ${match[1]}` : text(key);
    }
  }
  return card.title;
}

/** The assistant's stable alias of a card: "library-" and the FNV-1a hash of its key. */
export function cardAlias(key: string): string {
  return hashAlias("library", key);
}
