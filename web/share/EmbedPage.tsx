import { useMemo } from "react";
import { PUBLIC_SITE_ORIGIN, useI18n } from "../base";
import { useViewport } from "../ui";
import { normalizeWheel } from "../wheel";
import { SlotRoll, SpinnableWheel } from "./ShareStage";
import { PasswordForm } from "./StatusPage";
import { useShortLink } from "./useShortLink";
import "./share.css";

const MIN_WHEEL_PX = 170;

function ProductLink({ children }: { readonly children: React.ReactNode }) {
  return (
    <a
      className="embed-view__mark"
      href={PUBLIC_SITE_ORIGIN}
      target="_blank"
      rel="noopener noreferrer"
    >
      {children}
    </a>
  );
}

/** A shared wheel inside another site's frame: spinnable, with its receipt. */
export function EmbedPage({ id }: { readonly id: string }) {
  const { t } = useI18n();
  const { state, unlock } = useShortLink(id);
  const viewport = useViewport();
  const wheel = useMemo(
    () => (state.kind === "ready" ? normalizeWheel(state.payload.wheel) : undefined),
    [state],
  );
  if (state.kind === "loading") return <div className="embed-view" aria-busy="true" />;
  if (state.kind === "password") {
    return (
      <div className="embed-view">
        <PasswordForm state={state} onUnlock={unlock} />
      </div>
    );
  }
  if (state.kind !== "ready" || !wheel) {
    return (
      <div className="embed-view embed-view--unavailable" data-testid="embed-unavailable">
        <h1>{t(state.kind === "expired" ? "share.expired" : "embed.unavailable")}</h1>
        <ProductLink>Turnaki</ProductLink>
      </div>
    );
  }
  const size = Math.max(MIN_WHEEL_PX, Math.min(viewport.width - 24, viewport.height - 150));
  return (
    <div className="embed-view" data-testid="embed-view">
      <header className="embed-view__header">
        <h1 dir="auto">{state.link.title}</h1>
        <ProductLink>Turnaki</ProductLink>
      </header>
      {state.payload.type === "slots" ? (
        <SlotRoll wheel={wheel} />
      ) : (
        <SpinnableWheel wheel={wheel} size={size} />
      )}
    </div>
  );
}
