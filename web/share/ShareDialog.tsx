import { useEffect, useMemo, useState } from "react";
import { Copy, Download, Link2, QrCode } from "lucide-react";
import { navigate, useI18n } from "../base";
import { Dialog, copyText, showToast } from "../ui";
import { cloudSync } from "../library";
import { getBackendClient, isCloudOn, isSupabaseConfigured, useSession } from "../accounts";
import { useWheelLibrary, type Wheel } from "../wheel";
import {
  buildSharePayload,
  localShareExceedsLimit,
  makeShareUrl,
  makeShortShareUrl,
  type ShareType,
} from "./payload";
import { createShareLink } from "./links";
import { embedCode, makeQrDataUrl, overlayAddress, qrFileName } from "./embed";
import "./share.css";

export type Expiry = "never" | "day" | "week" | "month";
const EXPIRY_MS: Readonly<Record<Expiry, number | null>> = {
  never: null,
  day: 86_400_000,
  week: 604_800_000,
  month: 2_592_000_000,
};
const EXPIRIES: readonly Expiry[] = ["never", "day", "week", "month"];

export function expiryTime(expiry: Expiry, now = Date.now()): string | null {
  const ms = EXPIRY_MS[expiry];
  return ms === null ? null : new Date(now + ms).toISOString();
}

interface ShareDialogProps {
  readonly open: boolean;
  readonly onClose: () => void;
  readonly wheel: Wheel;
  readonly type: ShareType;
}

interface ShortLink {
  readonly id: string;
  readonly url: string;
}

/** Local link, short link, QR code and embed code for one wheel or reel set. */
export function ShareDialog({ open, onClose, wheel, type }: ShareDialogProps) {
  const { t } = useI18n();
  const user = useSession((s) => s.user);
  const [includeHistory, setIncludeHistory] = useState(false);
  const [includeDesign, setIncludeDesign] = useState(true);
  const [password, setPassword] = useState("");
  const [expiry, setExpiry] = useState<Expiry>("never");
  const [short, setShort] = useState<ShortLink | null>(null);
  const [busy, setBusy] = useState(false);
  const [qr, setQr] = useState<{ for: string; data: string | undefined } | null>(null);
  const online = isSupabaseConfigured() && isCloudOn();

  const localUrl = useMemo(
    () => makeShareUrl(wheel, type, { includeHistory, includeDesign }),
    [wheel, type, includeHistory, includeDesign],
  );
  const tooLarge = localShareExceedsLimit(localUrl);
  const current = short?.url ?? (tooLarge ? undefined : localUrl);

  useEffect(() => {
    if (!open || !current) return;
    let live = true;
    void makeQrDataUrl(current).then((data) => live && setQr({ for: current, data }));
    return () => {
      live = false;
    };
  }, [open, current]);

  // A short link belongs to the options it was made with; any change asks for a new one.
  const changed =
    <T,>(set: (value: T) => void) =>
    (value: T) => {
      set(value);
      setShort(null);
    };
  const close = () => {
    setShort(null);
    onClose();
  };

  const createShort = async () => {
    if (!user || busy) return;
    setBusy(true);
    try {
      const payload = buildSharePayload(
        wheel,
        type,
        { includeHistory, includeDesign },
        expiryTime(expiry),
      );
      // The normal sync: a wheel already in the cloud is updated, never copied.
      await cloudSync.syncDocument("wheel", wheel.id, {
        quiet: true,
        cloudType: type === "slots" ? "slot" : "wheel",
      });
      const synced = useWheelLibrary.getState().wheels.find((w) => w.id === wheel.id);
      const row = await createShareLink(await getBackendClient(), {
        ownerId: user.id,
        itemId: synced?.cloudId ?? null,
        title: wheel.title,
        payload,
        password,
      });
      setShort({ id: row.id, url: makeShortShareUrl(row.id) });
      showToast(t("share.created"), "success");
    } catch {
      showToast(t("share.createError"), "error", 6000);
    } finally {
      setBusy(false);
    }
  };

  const qrData = qr && qr.for === current ? qr.data : undefined;
  const qrFailed = qr !== null && qr.for === current && qr.data === undefined;
  const origin = window.location.origin;

  return (
    <Dialog
      open={open}
      onClose={close}
      title={t(type === "slots" ? "share.slotSet" : "share.wheel")}
      closeLabel={t("common.close")}
      className="share-dialog"
    >
      <div className="share-dialog__body" data-testid="share-dialog">
        <fieldset className="share-dialog__options">
          <label>
            <input
              type="checkbox"
              checked={includeHistory}
              onChange={(e) => changed(setIncludeHistory)(e.target.checked)}
            />
            {t("share.includeHistory")}
          </label>
          <label>
            <input
              type="checkbox"
              checked={includeDesign}
              onChange={(e) => changed(setIncludeDesign)(e.target.checked)}
            />
            {t("share.includeDesign")}
          </label>
        </fieldset>

        <section className="share-dialog__link" aria-live="polite">
          <p className="share-dialog__kind">
            <Link2 aria-hidden="true" size={16} />
            {t(short ? "share.shortLink" : "share.localLink")}
          </p>
          {current ? (
            <>
              <input
                className="share-dialog__address"
                readOnly
                value={current}
                aria-label={t(short ? "share.shortLink" : "share.localLink")}
                data-testid="share-address"
                onFocus={(e) => e.currentTarget.select()}
              />
              <div className="share-dialog__actions">
                <button
                  type="button"
                  className="share-button"
                  data-testid="share-copy"
                  onClick={() => void copyText(current, "share.linkCopied", "common.copyFailed")}
                >
                  <Copy aria-hidden="true" size={16} />
                  {t(short ? "share.copyShortLink" : "share.copyLink")}
                </button>
                <a
                  className={`share-button${qrData ? "" : " share-button--disabled"}`}
                  href={qrData}
                  download={qrFileName(wheel.title)}
                  aria-disabled={!qrData}
                  data-testid="share-qr-download"
                >
                  <Download aria-hidden="true" size={16} />
                  {t("share.downloadQr")}
                </a>
              </div>
              {qrData && (
                <img
                  className="share-dialog__qr"
                  src={qrData}
                  width={160}
                  height={160}
                  alt={t("share.qrAlt")}
                  data-testid="share-qr"
                />
              )}
              {qrFailed && <p className="share-dialog__note">{t("share.qrUnavailable")}</p>}
            </>
          ) : (
            <p className="share-dialog__warning" role="alert" data-testid="share-too-large">
              <QrCode aria-hidden="true" size={16} />
              {t("share.tooLarge")}
            </p>
          )}
        </section>

        {short && (
          <section className="share-dialog__embed">
            <h3>{t("share.embedTitle")}</h3>
            <textarea
              readOnly
              rows={3}
              value={embedCode(origin, short.id, wheel.title)}
              aria-label={t("share.embedTitle")}
              data-testid="share-embed-code"
            />
            <div className="share-dialog__actions">
              <button
                type="button"
                className="share-button"
                onClick={() =>
                  void copyText(
                    embedCode(origin, short.id, wheel.title),
                    "share.embedCopied",
                    "common.copyFailed",
                  )
                }
              >
                {t("share.copyEmbed")}
              </button>
              <button
                type="button"
                className="share-button"
                onClick={() =>
                  void copyText(overlayAddress(origin), "share.overlayCopied", "common.copyFailed")
                }
              >
                {t("share.copyOverlay")}
              </button>
            </div>
          </section>
        )}

        {user ? (
          <section className="share-dialog__short">
            <h3>{t("share.shortLink")}</h3>
            <label className="share-field">
              <span>{t("auth.password")}</span>
              <input
                type="password"
                autoComplete="new-password"
                value={password}
                maxLength={256}
                data-testid="share-password"
                onChange={(e) => changed(setPassword)(e.target.value)}
              />
            </label>
            <p className="share-dialog__note">{t("share.passwordHint")}</p>
            <label className="share-field">
              <span>{t("share.expiryLabel")}</span>
              <select
                value={expiry}
                data-testid="share-expiry"
                onChange={(e) => changed(setExpiry)(e.target.value as Expiry)}
              >
                {EXPIRIES.map((e) => (
                  <option key={e} value={e}>
                    {t(`share.expiry.${e}`)}
                  </option>
                ))}
              </select>
            </label>
            {online ? (
              <button
                type="button"
                className="share-button share-button--primary"
                disabled={busy}
                data-testid="share-create-short"
                onClick={() => void createShort()}
              >
                {t("share.createShort")}
              </button>
            ) : (
              <p className="share-dialog__note">{t("share.onlineUnavailable")}</p>
            )}
          </section>
        ) : (
          <section className="share-dialog__short">
            <p className="share-dialog__note">{t("share.needAccount")}</p>
            <button type="button" className="share-button" onClick={() => navigate("/login")}>
              {t("common.signIn")}
            </button>
          </section>
        )}

        <div className="share-dialog__footer">
          <button type="button" className="share-button share-button--primary" onClick={close}>
            {t("common.done")}
          </button>
        </div>
      </div>
    </Dialog>
  );
}
