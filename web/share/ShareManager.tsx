import { useCallback, useEffect, useState } from "react";
import { navigate, TOOL_PATHS, useI18n } from "../base";
import { Dialog, copyText, showToast } from "../ui";
import { getBackendClient, useSession } from "../accounts";
import {
  deleteShareLink,
  linkStatus,
  listShareLinks,
  payloadType,
  updateShareLink,
  type ShareLinkRow,
} from "./links";
import { makeShortShareUrl } from "./payload";
import { requestShareDialog } from "./ShareButton";
import "./share.css";

type Listing =
  | { readonly kind: "loading" }
  | { readonly kind: "failed" }
  | { readonly kind: "ready"; readonly links: readonly ShareLinkRow[] };

async function fetchListing(ownerId: string): Promise<Listing> {
  try {
    return { kind: "ready", links: await listShareLinks(await getBackendClient(), ownerId) };
  } catch {
    return { kind: "failed" };
  }
}

/** The owner's short links: copy, review, pause or enable, revoke. */
export function ShareManager() {
  const { t } = useI18n();
  const user = useSession((s) => s.user);
  const status = useSession((s) => s.status);
  const [listing, setListing] = useState<Listing>({ kind: "loading" });
  const [revoking, setRevoking] = useState<ShareLinkRow | null>(null);

  const reload = useCallback(async () => {
    if (user) setListing(await fetchListing(user.id));
  }, [user]);
  useEffect(() => {
    if (!user) return;
    let live = true;
    void fetchListing(user.id).then((next) => live && setListing(next));
    return () => {
      live = false;
    };
  }, [user]);

  if (!user) {
    if (status === "loading" || status === "idle")
      return <div className="share-status" aria-busy="true" />;
    const shareFrom = (path: string) => {
      requestShareDialog();
      navigate(path);
    };
    return (
      <section className="share-manager" data-testid="share-manager">
        <h1>{t("shares.title")}</h1>
        <p>{t("shares.signedOut")}</p>
        <div className="share-dialog__actions">
          <button
            type="button"
            className="share-button share-button--primary"
            onClick={() => shareFrom(TOOL_PATHS.wheel)}
          >
            {t("shares.shareWheel")}
          </button>
          <button
            type="button"
            className="share-button"
            onClick={() => shareFrom(TOOL_PATHS.slots)}
          >
            {t("shares.shareSlots")}
          </button>
          <button type="button" className="share-button" onClick={() => navigate("/login")}>
            {t("common.signIn")}
          </button>
        </div>
      </section>
    );
  }

  const setPublic = async (link: ShareLinkRow, isPublic: boolean) => {
    try {
      await updateShareLink(await getBackendClient(), link.id, { is_public: isPublic });
      showToast(t(isPublic ? "shares.enabled" : "shares.disabled"), "success");
    } catch {
      showToast(t("shares.updateFailed"), "error");
    }
    await reload();
  };
  const revoke = async (link: ShareLinkRow) => {
    setRevoking(null);
    try {
      await deleteShareLink(await getBackendClient(), link.id);
      showToast(t("shares.revoked"), "success");
    } catch {
      showToast(t("shares.revokeFailed"), "error");
    }
    await reload();
  };

  return (
    <section className="share-manager" data-testid="share-manager">
      <h1>{t("shares.title")}</h1>
      {listing.kind === "loading" && <p aria-busy="true">{t("common.loading")}</p>}
      {listing.kind === "failed" && (
        <p className="share-error" role="alert">
          {t("shares.loadFailed")}
        </p>
      )}
      {listing.kind === "ready" && listing.links.length === 0 && <p>{t("shares.empty")}</p>}
      {listing.kind === "ready" && listing.links.length > 0 && (
        <ul className="share-manager__list">
          {listing.links.map((link) => {
            const address = makeShortShareUrl(link.id);
            const state = linkStatus(link);
            return (
              <li key={link.id} className="share-manager__item" data-testid="share-link-row">
                <span className="share-manager__type">
                  {t(
                    payloadType(link.type) === "slots"
                      ? "share.sharedSlotSet"
                      : "share.sharedWheel",
                  )}
                </span>
                <span className={`share-manager__state share-manager__state--${state}`}>
                  {t(`shares.state.${state}`)}
                </span>
                <strong dir="auto">{link.title}</strong>
                <code>{address}</code>
                <span className="share-dialog__actions">
                  <button
                    type="button"
                    className="share-button"
                    onClick={() => void copyText(address, "share.linkCopied", "common.copyFailed")}
                  >
                    {t("common.copy")}
                  </button>
                  <button
                    type="button"
                    className="share-button"
                    onClick={() => navigate(`/share/${encodeURIComponent(link.id)}`)}
                  >
                    {t("shares.review")}
                  </button>
                  <button
                    type="button"
                    className="share-button"
                    data-testid="share-toggle"
                    onClick={() => void setPublic(link, !link.is_public)}
                  >
                    {t(link.is_public ? "shares.disable" : "shares.enable")}
                  </button>
                  <button
                    type="button"
                    className="share-button share-button--danger"
                    onClick={() => setRevoking(link)}
                  >
                    {t("shares.revoke")}
                  </button>
                </span>
              </li>
            );
          })}
        </ul>
      )}
      <Dialog
        open={revoking !== null}
        onClose={() => setRevoking(null)}
        title={t("shares.revokeTitle")}
        closeLabel={t("common.close")}
      >
        <p>{t("shares.revokeBody")}</p>
        <div className="share-dialog__actions">
          <button type="button" className="share-button" onClick={() => setRevoking(null)}>
            {t("common.cancel")}
          </button>
          <button
            type="button"
            className="share-button share-button--danger"
            data-testid="share-revoke-confirm"
            onClick={() => revoking && void revoke(revoking)}
          >
            {t("shares.revoke")}
          </button>
        </div>
      </Dialog>
    </section>
  );
}
