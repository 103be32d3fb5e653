// The Library as the assistant's trusted controller: the Library page's cards and operations,
// each card named by its alias instead of an id, with the refusals a plan has to meet.
import { cleanItemTitle, t } from "../../base";
import { duplicateCloudItem, updateCloudItem } from "../cloud/cloudItems";
import { documentAdapter, documentAdapters } from "../cloud/documents";
import { cloudSession, signedInUser } from "../cloud/session";
import {
  emptyOnlineItemTypeCounts,
  type CloudItem,
  type OnlineItemType,
  type OnlineItemTypeCounts,
} from "../cloud/types";
import {
  buildCards,
  cardAlias,
  displayTitle,
  filterCards,
  type CardSyncState,
  type LibraryCard,
} from "./cards";
import {
  cloudList,
  deleteFromLibrary,
  deletionOf,
  kindOf,
  openCard,
  reloadCloudList,
  type DeleteScope,
  type Deletion,
} from "./libraryActions";

/** The id the capability registry gives the library's controller. */
export const LIBRARY_CONTROLLER_ID = "saved-item-library";
export const LIBRARY_LIST_LIMIT = 50;

export type LibrarySource = "this-device" | "your-account";
export type LibraryItemSyncState = CardSyncState | "cloud-only";

export interface LibraryListFilter {
  readonly type?: "all" | OnlineItemType;
  /** "your-account": cloud cards and the device's documents linked to an item of the account. */
  readonly source?: "all" | LibrarySource;
  /** Archived items only, or (the default) items not archived. */
  readonly archived?: boolean;
  readonly query?: string;
}

/** One card as the assistant may see it: no ids, a cleaned title. */
export interface LibraryItemSummary {
  readonly alias: string;
  readonly title: string;
  readonly type: OnlineItemType;
  readonly source: LibrarySource;
  readonly syncState: LibraryItemSyncState;
  readonly archived: boolean;
  readonly createdAt: string;
  readonly updatedAt: string;
}

export type LibraryFailureCode =
  | "library-item-not-found"
  | "library-open-failed"
  | "library-rename-failed"
  | "library-duplicate-failed"
  | "library-delete-failed";

export type LibraryRefusal =
  /** No card has that alias (or its item belongs to another account). */
  | "not-found"
  /** A rename to nothing once cleaned. */
  | "empty-title"
  /** The one Teams state has no title of its own and no second copy. */
  | "not-supported"
  /** A cloud card has no copy on this device to delete. */
  | "cloud-only-item"
  /** A cloud or everywhere delete of a document that is not linked to the cloud. */
  | "not-linked"
  /** The cloud needs a signed-in account. */
  | "signed-out"
  /** The linked item is not one the signed-in account owns (or the cloud list is not known). */
  | "not-owned"
  /** The tool or the backend could not do it. */
  | "failed";

export type LibraryOutcome<T> =
  | { readonly ok: true; readonly value: T }
  | { readonly ok: false; readonly code: LibraryFailureCode; readonly reason: LibraryRefusal };

export interface LibraryController {
  /** Whether the tools' documents can be reached (the studio has started). */
  isAvailable(): boolean;
  /** The aliases of every card known now, newest first, for capability snapshots. */
  aliases(): string[];
  list(filter?: LibraryListFilter): Promise<LibraryItemSummary[]>;
  counts(): Promise<OnlineItemTypeCounts>;
  get(alias: string): Promise<LibraryItemSummary | null>;
  open(alias: string): Promise<LibraryOutcome<LibraryItemSummary>>;
  rename(alias: string, title: string): Promise<LibraryOutcome<LibraryItemSummary>>;
  /** The copy's summary. */
  duplicate(alias: string): Promise<LibraryOutcome<LibraryItemSummary>>;
  delete(alias: string, scope: DeleteScope): Promise<LibraryOutcome<Deletion>>;
}

export interface LibraryControllerOptions {
  /** Loads the tools whose documents the Library lists (sheets and Teams load lazily). */
  readonly prepare?: () => Promise<void>;
  /** Text lookup for the titles shown (the interface language by default). */
  readonly text?: (key: string) => string;
}

const refuse = <T>(code: LibraryFailureCode, reason: LibraryRefusal): LibraryOutcome<T> => ({
  ok: false,
  code,
  reason,
});
const done = <T>(value: T): LibraryOutcome<T> => ({ ok: true, value });

const newestFirst = (a: LibraryCard, b: LibraryCard) =>
  a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0;

export function createLibraryController(options: LibraryControllerOptions = {}): LibraryController {
  const text = options.text ?? ((key: string) => t(key));

  /** The signed-in account's items as last loaded; another owner's never count. */
  function ownedItems(): CloudItem[] {
    const user = signedInUser();
    const list = cloudList.getState();
    if (!user || !list.loaded || list.ownerId !== user.id) return [];
    return list.items.filter((item) => item.owner_id === user.id);
  }

  /** The cards as the Library page builds them, from what is known now. */
  function cardsNow(): LibraryCard[] {
    const user = signedInUser();
    const list = cloudList.getState();
    const documents = documentAdapters().flatMap((adapter) => adapter.documents());
    return buildCards(
      documents,
      {
        signedIn: user !== null,
        loaded: user !== null && list.loaded && list.ownerId === user.id,
        items: ownedItems(),
      },
      text("library.type.team"),
    );
  }

  /** The cards after loading the tools and, when signed in, the cloud list (`fresh`: again). */
  async function cards(fresh: boolean): Promise<LibraryCard[]> {
    await options.prepare?.();
    const user = signedInUser();
    const list = cloudList.getState();
    if (user && (fresh || !list.loaded || list.ownerId !== user.id)) await reloadCloudList();
    return cardsNow();
  }

  const titleOf = (card: LibraryCard) =>
    cleanItemTitle(displayTitle(card, text), text("library.untitledItem"));

  function summary(card: LibraryCard): LibraryItemSummary {
    return {
      alias: cardAlias(card.key),
      title: titleOf(card),
      type: card.type,
      source: card.source === "local" ? "this-device" : "your-account",
      syncState: card.source === "cloud" ? "cloud-only" : (card.syncState ?? "local-only"),
      archived: card.archived,
      createdAt: card.createdAt,
      updatedAt: card.updatedAt,
    };
  }

  async function find(alias: string): Promise<LibraryCard | undefined> {
    return (await cards(false)).find((card) => cardAlias(card.key) === alias);
  }

  /** The card behind `key` after a change, or `fallback` when the change hid it from the list. */
  function cardByKey(key: string, fallback: LibraryCard): LibraryCard {
    return cardsNow().find((card) => card.key === key) ?? fallback;
  }

  /** Why a cloud or everywhere delete may not go ahead, or null when it may. */
  function cloudDeleteRefusal(card: LibraryCard): LibraryRefusal | null {
    const cloudId = card.source === "cloud" ? card.id : card.cloudId;
    if (!cloudId) return "not-linked";
    const user = signedInUser();
    if (!user) return "signed-out";
    return ownedItems().some((item) => item.id === cloudId) ? null : "not-owned";
  }

  return {
    isAvailable: () => documentAdapter("wheel") !== undefined,

    aliases: () =>
      cardsNow()
        .sort(newestFirst)
        .map((card) => cardAlias(card.key)),

    async list(filter = {}) {
      const all = await cards(true);
      const owned = new Set(ownedItems().map((item) => item.id));
      const source = filter.source ?? "all";
      const kept = filterCards(
        all.filter((card) =>
          source === "this-device"
            ? card.source === "local"
            : source === "your-account"
              ? card.source === "cloud" || (card.cloudId !== undefined && owned.has(card.cloudId))
              : true,
        ),
        {
          archived: filter.archived ?? false,
          chip: filter.type ?? "all",
          query: filter.query ?? "",
          sort: "updated",
        },
        titleOf,
      );
      return kept.slice(0, LIBRARY_LIST_LIMIT).map(summary);
    },

    async counts() {
      const counts = emptyOnlineItemTypeCounts();
      for (const card of await cards(true)) counts[card.type] += 1;
      return counts;
    },

    async get(alias) {
      const card = await find(alias);
      return card ? summary(card) : null;
    },

    async open(alias) {
      const card = await find(alias);
      if (!card) return refuse("library-item-not-found", "not-found");
      return openCard(card, true) ? done(summary(card)) : refuse("library-open-failed", "failed");
    },

    async rename(alias, title) {
      const card = await find(alias);
      if (!card) return refuse("library-item-not-found", "not-found");
      const clean = cleanItemTitle(title, "");
      if (clean === "") return refuse("library-rename-failed", "empty-title");
      if (card.source === "cloud") {
        try {
          await updateCloudItem(
            cloudSession.getState().backend,
            card.id,
            { title: clean },
            card.item ? { previous: card.item } : {},
          );
        } catch {
          return refuse("library-rename-failed", "failed");
        }
        await reloadCloudList();
        return done(summary(cardByKey(card.key, { ...card, title: clean })));
      }
      if (card.type === "team") return refuse("library-rename-failed", "not-supported");
      const adapter = documentAdapter(kindOf(card));
      if (!adapter || !adapter.rename(card.id, clean)) {
        return refuse("library-rename-failed", "failed");
      }
      return done(summary(cardByKey(card.key, card)));
    },

    async duplicate(alias) {
      const card = await find(alias);
      if (!card) return refuse("library-item-not-found", "not-found");
      if (card.source === "cloud") {
        const user = signedInUser();
        if (!user || !card.item) return refuse("library-duplicate-failed", "signed-out");
        let copy: CloudItem;
        try {
          copy = await duplicateCloudItem(cloudSession.getState().backend, card.item, user.id);
        } catch {
          return refuse("library-duplicate-failed", "failed");
        }
        await reloadCloudList();
        const [fallback] = buildCards(
          [],
          { signedIn: true, loaded: true, items: [copy] },
          text("library.type.team"),
        );
        return done(summary(cardByKey(`cloud-${copy.id}`, fallback!)));
      }
      if (card.type === "team") return refuse("library-duplicate-failed", "not-supported");
      const copyId = documentAdapter(kindOf(card))?.duplicate(card.id);
      const copy =
        copyId === undefined ? undefined : cardsNow().find((c) => c.key === `local-${copyId}`);
      return copy ? done(summary(copy)) : refuse("library-duplicate-failed", "failed");
    },

    async delete(alias, scope) {
      const card = await find(alias);
      if (!card) return refuse("library-item-not-found", "not-found");
      if (card.source === "cloud" && scope === "device") {
        return refuse("library-delete-failed", "cloud-only-item");
      }
      if (scope !== "device" || card.source === "cloud") {
        const refusal = cloudDeleteRefusal(card);
        if (refusal) return refuse("library-delete-failed", refusal);
      }
      try {
        await deleteFromLibrary(card, scope);
      } catch {
        return refuse("library-delete-failed", "failed");
      }
      await reloadCloudList();
      return done(deletionOf(card, scope));
    },
  };
}
