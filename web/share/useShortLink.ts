import { useCallback, useEffect, useState } from "react";
import { getBackendClient, isSupabaseConfigured } from "../accounts";
import { isSheetConfiguration } from "../library";
import { getShareById, linkStatus, payloadType, type OpenedShareLink } from "./links";
import { readSharePayload, type SharePayload } from "./payload";

/** The snapshot's payload when it can be shown, with the record's type winning. */
function openedPayload(link: OpenedShareLink): SharePayload | undefined {
  const payload = readSharePayload(link.snapshot);
  return payload ? { ...payload, type: payloadType(link.type) } : undefined;
}

export type ShortLinkState =
  | { readonly kind: "loading" }
  | { readonly kind: "not-configured" }
  | { readonly kind: "not-found" }
  | { readonly kind: "failed" }
  | { readonly kind: "paused" }
  | { readonly kind: "expired" }
  | { readonly kind: "password"; readonly wrong: boolean; readonly busy: boolean }
  | { readonly kind: "sheet" }
  | { readonly kind: "unrenderable" }
  | { readonly kind: "ready"; readonly payload: SharePayload; readonly link: OpenedShareLink };

/** What an opened link shows: a status page, the password form, or the item. */
export function shortLinkState(link: OpenedShareLink | null, now = Date.now()): ShortLinkState {
  if (!link) return { kind: "not-found" };
  const status = linkStatus(link, now);
  if (status !== "live") return { kind: status };
  if (link.snapshot === null || link.snapshot === undefined) {
    return link.password_required
      ? { kind: "password", wrong: link.password_wrong, busy: false }
      : { kind: "unrenderable" };
  }
  const payload = openedPayload(link);
  if (payload) return { kind: "ready", payload, link };
  const snapshot = link.snapshot as { wheel?: unknown; sheet?: unknown } | null;
  const sheetLike =
    isSheetConfiguration(snapshot) ||
    isSheetConfiguration(snapshot?.wheel) ||
    isSheetConfiguration(snapshot?.sheet);
  return { kind: sheetLike ? "sheet" : "unrenderable" };
}

async function fetchState(id: string, password: string | null): Promise<ShortLinkState> {
  try {
    if (!isSupabaseConfigured()) return { kind: "not-configured" };
    const client = await getBackendClient();
    if (!client) return { kind: "not-configured" };
    return shortLinkState(await getShareById(client, id, password));
  } catch {
    return { kind: "failed" };
  }
}

/** Loads a short link once, and again with a password when the visitor unlocks it. */
export function useShortLink(id: string) {
  const [state, setState] = useState<ShortLinkState>({ kind: "loading" });
  // Pages are keyed by the link id, so a new id starts from "loading" with fresh state.
  useEffect(() => {
    let live = true;
    void fetchState(id, null).then((next) => live && setState(next));
    return () => {
      live = false;
    };
  }, [id]);
  const unlock = useCallback(
    (password: string) => {
      setState((s) => (s.kind === "password" ? { ...s, busy: true } : s));
      void fetchState(id, password).then(setState);
    },
    [id],
  );
  return { state, unlock };
}
