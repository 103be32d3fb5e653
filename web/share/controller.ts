// Share links as the assistant's trusted controller: the current item's links and the owner's
// short links, each link named by an alias instead of its id, with the refusals a plan meets.
import { cleanItemTitle, hashAlias, TOOL_PATHS } from "../base";
import { getBackendClient, getSessionSnapshot, isCloudOn, isSupabaseConfigured } from "../accounts";
import { cloudSync, signedInUser } from "../library";
import { activeWheel, useWheelLibrary, type Wheel } from "../wheel";
import {
  backendType,
  createShareLink,
  deleteShareLink,
  linkStatus,
  listShareLinks,
  payloadType,
  updateShareLink,
  type LinkStatus,
  type ShareLinkRow,
} from "./links";
import {
  buildSharePayload,
  localShareExceedsLimit,
  makeShareUrl,
  makeShortShareUrl,
  type ShareOptions,
  type ShareType,
} from "./payload";

export const SHARE_CONTROLLER_ID = "trusted-share-links";
export const SHARE_LIST_LIMIT = 50;

export const LOCAL_LINK_EXPLANATION =
  "A local link stores the selected item in the link itself, stays device-created, and can be too large for complex items.";
export const SHORT_LINK_EXPLANATION =
  "A short link stores a public read-only snapshot in your account and can be paused or revoked later.";

export type ShareRefusal =
  | "not-found"
  | "no-current-item"
  | "too-large"
  | "shortLinksRequireAccount"
  | "not-configured"
  | "not-owned"
  | "not-web-address"
  | "failed";

export type ShareOutcome<T> =
  { readonly ok: true; readonly value: T } | { readonly ok: false; readonly reason: ShareRefusal };

export interface Shareability {
  readonly itemAlias: "wheel-current" | "slots-current" | null;
  readonly title: string;
  readonly local: boolean;
  readonly short: boolean;
  readonly reason: ShareRefusal | null;
}

export interface ShareLinkSummary {
  readonly alias: string;
  readonly title: string;
  readonly type: ShareType;
  readonly status: LinkStatus;
  readonly createdAt: string;
}

export interface CreatedShare {
  readonly kind: "local" | "short";
  readonly url: string;
  readonly alias?: string;
}

export interface ShareLinksController {
  isAvailable(): boolean;
  shareability(): Shareability;
  explain(): { readonly local: string; readonly short: string };
  list(): Promise<ShareOutcome<ShareLinkSummary[]>>;
  status(alias: string): Promise<ShareOutcome<ShareLinkSummary>>;
  createLocal(itemAlias: string, options: ShareOptions): ShareOutcome<CreatedShare>;
  createShort(itemAlias: string, options: ShareOptions): Promise<ShareOutcome<CreatedShare>>;
  copy(
    target: "current-local" | "current-short" | "owned-link",
    alias?: string,
  ): Promise<ShareOutcome<string>>;
  pause(alias: string): Promise<ShareOutcome<ShareLinkSummary>>;
  enable(alias: string): Promise<ShareOutcome<ShareLinkSummary>>;
  revoke(alias: string): Promise<ShareOutcome<null>>;
}

export const shareLinkAlias = (id: string) => hashAlias("share", id);

const ok = <T>(value: T): ShareOutcome<T> => ({ ok: true, value });
const refuse = <T>(reason: ShareRefusal): ShareOutcome<T> => ({ ok: false, reason });

function summary(row: ShareLinkRow): ShareLinkSummary {
  return {
    alias: shareLinkAlias(row.id),
    title: cleanItemTitle(row.title, "Untitled shared item"),
    type: payloadType(row.type),
    status: linkStatus(row),
    createdAt: row.created_at,
  };
}

/** Only addresses a browser opens as a web page are handed to the clipboard. */
const isWebAddress = (url: string) => /^https?:\/\//i.test(url);

export interface ShareControllerOptions {
  /** Where the clipboard is (tests pass their own). */
  readonly writeClipboard?: (text: string) => Promise<void>;
}

export function createShareController(options: ShareControllerOptions = {}): ShareLinksController {
  const clipboard =
    options.writeClipboard ?? ((text: string) => navigator.clipboard.writeText(text));
  const currentType = (): ShareType =>
    window.location.pathname.endsWith(TOOL_PATHS.slots) ? "slots" : "wheel";
  const current = (): Wheel | undefined => activeWheel(useWheelLibrary.getState());
  const online = () => isSupabaseConfigured() && isCloudOn();
  let lastShort: CreatedShare | undefined;

  const itemFor = (alias: string): { wheel: Wheel; type: ShareType } | undefined => {
    const wheel = current();
    if (!wheel) return undefined;
    if (alias === "wheel-current") return { wheel, type: "wheel" };
    if (alias === "slots-current") return { wheel, type: "slots" };
    return undefined;
  };

  /** The signed-in account's links; only these are listed or changed. */
  const owned = async (): Promise<ShareOutcome<ShareLinkRow[]>> => {
    const user = signedInUser();
    if (!user) return refuse("shortLinksRequireAccount");
    if (!online()) return refuse("not-configured");
    try {
      const rows = await listShareLinks(await getBackendClient(), user.id);
      return ok(rows.filter((r) => r.owner_id === user.id));
    } catch {
      return refuse("failed");
    }
  };
  const find = async (alias: string): Promise<ShareOutcome<ShareLinkRow>> => {
    const rows = await owned();
    if (!rows.ok) return rows;
    const row = rows.value.find((r) => shareLinkAlias(r.id) === alias);
    return row ? ok(row) : refuse("not-found");
  };
  const setPublic = async (alias: string, isPublic: boolean) => {
    const row = await find(alias);
    if (!row.ok) return row;
    try {
      const updated = await updateShareLink(await getBackendClient(), row.value.id, {
        is_public: isPublic,
      });
      return ok(summary(updated));
    } catch {
      return refuse<ShareLinkSummary>("failed");
    }
  };

  const createLocal = (itemAlias: string, opts: ShareOptions): ShareOutcome<CreatedShare> => {
    const item = itemFor(itemAlias);
    if (!item) return refuse("no-current-item");
    const url = makeShareUrl(item.wheel, item.type, opts);
    return localShareExceedsLimit(url) ? refuse("too-large") : ok({ kind: "local", url });
  };

  return {
    isAvailable: () => current() !== undefined,
    shareability() {
      const wheel = current();
      const type = currentType();
      if (!wheel) {
        return {
          itemAlias: null,
          title: "",
          local: false,
          short: false,
          reason: "no-current-item",
        };
      }
      const local = !localShareExceedsLimit(
        makeShareUrl(wheel, type, { includeHistory: false, includeDesign: true }),
      );
      const signedIn = getSessionSnapshot().user !== null;
      return {
        itemAlias: type === "slots" ? "slots-current" : "wheel-current",
        title: cleanItemTitle(wheel.title, "Untitled item"),
        local,
        short: signedIn && online(),
        reason: signedIn ? (online() ? null : "not-configured") : "shortLinksRequireAccount",
      };
    },
    explain: () => ({ local: LOCAL_LINK_EXPLANATION, short: SHORT_LINK_EXPLANATION }),
    async list() {
      const rows = await owned();
      return rows.ok ? ok(rows.value.slice(0, SHARE_LIST_LIMIT).map(summary)) : rows;
    },
    async status(alias) {
      const row = await find(alias);
      return row.ok ? ok(summary(row.value)) : row;
    },
    createLocal,
    async createShort(itemAlias, opts) {
      const item = itemFor(itemAlias);
      if (!item) return refuse("no-current-item");
      const user = signedInUser();
      if (!user) return refuse("shortLinksRequireAccount");
      if (!online()) return refuse("not-configured");
      try {
        await cloudSync.syncDocument("wheel", item.wheel.id, {
          quiet: true,
          cloudType: backendType(item.type),
        });
        const synced = useWheelLibrary.getState().wheels.find((w) => w.id === item.wheel.id);
        const row = await createShareLink(await getBackendClient(), {
          ownerId: user.id,
          itemId: synced?.cloudId ?? null,
          title: item.wheel.title,
          payload: buildSharePayload(item.wheel, item.type, opts),
        });
        lastShort = {
          kind: "short",
          url: makeShortShareUrl(row.id),
          alias: shareLinkAlias(row.id),
        };
        return ok(lastShort);
      } catch {
        return refuse("failed");
      }
    },
    async copy(target, alias) {
      let url: string | undefined;
      if (target === "current-local") {
        const made = createLocal(currentType() === "slots" ? "slots-current" : "wheel-current", {
          includeHistory: false,
          includeDesign: true,
        });
        if (!made.ok) return made;
        url = made.value.url;
      } else if (target === "current-short") {
        if (!lastShort) return refuse("not-found");
        url = lastShort.url;
      } else {
        const row = await find(alias ?? "");
        if (!row.ok) return row;
        url = makeShortShareUrl(row.value.id);
      }
      if (!isWebAddress(url)) return refuse("not-web-address");
      try {
        await clipboard(url);
        return ok(url);
      } catch {
        return refuse("failed");
      }
    },
    pause: (alias) => setPublic(alias, false),
    enable: (alias) => setPublic(alias, true),
    async revoke(alias) {
      const row = await find(alias);
      if (!row.ok) return row;
      try {
        await deleteShareLink(await getBackendClient(), row.value.id);
        return ok(null);
      } catch {
        return refuse("failed");
      }
    },
  };
}
