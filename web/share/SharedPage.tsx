import { useEffect, useMemo, useState } from "react";
import { Copy } from "lucide-react";
import { useI18n } from "../base";
import { useViewport } from "../ui";
import { normalizeWheel } from "../wheel";
import { getSharedPayloadFromLocation, type SharePayload } from "./payload";
import { remixLocal, remixShort } from "./remix";
import { SlotRoll, StillWheel } from "./ShareStage";
import { PasswordForm, ShareStatusPage } from "./StatusPage";
import { useShortLink } from "./useShortLink";
import "./share.css";

/** Long lists show their start; the whole list comes with Remix. */
const SHOWN_ENTRIES = 500;

/** The read-only view of a shared item: header, stage, entries and Remix. */
export function SharedItemView({
  payload,
  title,
  onRemix,
}: {
  readonly payload: SharePayload;
  readonly title: string;
  readonly onRemix: () => void;
}) {
  const { t, tp } = useI18n();
  const viewport = useViewport();
  const wheel = useMemo(() => normalizeWheel(payload.wheel), [payload]);
  const entries = wheel.entries.filter((e) => e.enabled !== false && e.text.trim() !== "");
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    const previous = document.title;
    document.title = t("share.sharedMetaTitle", { title });
    return () => {
      document.title = previous;
    };
  }, [t, title]);
  const size = Math.max(220, Math.min(520, viewport.width - 48, viewport.height - 260));
  return (
    <section className="shared-view" data-testid="shared-view" data-type={payload.type}>
      <header className="shared-view__header">
        <p className="shared-view__eyebrow">
          {t(payload.type === "slots" ? "share.sharedSlotSet" : "share.sharedWheel")}
        </p>
        <h1 className="shared-view__title" dir="auto">
          {title}
        </h1>
        <button
          type="button"
          className="share-button share-button--primary"
          disabled={busy}
          data-testid="share-remix"
          onClick={() => {
            setBusy(true);
            onRemix();
          }}
        >
          <Copy aria-hidden="true" size={16} />
          {t("share.remix")}
        </button>
      </header>
      <div className="shared-view__body">
        {payload.type === "slots" ? (
          <SlotRoll wheel={wheel} />
        ) : (
          <StillWheel wheel={wheel} size={size} />
        )}
        <aside className="shared-view__entries">
          <h2>{tp("studio.entriesCount", entries.length)}</h2>
          <ol>
            {entries.slice(0, SHOWN_ENTRIES).map((e) => (
              <li key={e.id} dir="auto">
                {e.text}
              </li>
            ))}
          </ol>
          {entries.length > SHOWN_ENTRIES && (
            <p>{t("share.entriesShown", { shown: SHOWN_ENTRIES, total: entries.length })}</p>
          )}
          <p className="share-dialog__note">{t("share.readOnlyHint")}</p>
        </aside>
      </div>
    </section>
  );
}

export function LocalSharePage() {
  const payload = useMemo(() => getSharedPayloadFromLocation(), []);
  if (!payload) return <ShareStatusPage status="damaged" />;
  const title = typeof payload.wheel.title === "string" ? payload.wheel.title : "";
  return <SharedItemView payload={payload} title={title} onRemix={() => remixLocal(payload)} />;
}

export function ShortSharePage({ id }: { readonly id: string }) {
  const { state, unlock } = useShortLink(id);
  if (state.kind === "loading") return <div className="share-status" aria-busy="true" />;
  if (state.kind === "password") return <PasswordForm state={state} onUnlock={unlock} />;
  if (state.kind !== "ready") return <ShareStatusPage status={state.kind} />;
  const { payload, link } = state;
  return (
    <SharedItemView
      payload={payload}
      title={link.title}
      onRemix={() => void remixShort(payload, link.title)}
    />
  );
}
