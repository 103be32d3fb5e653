import { useState, type FormEvent, type ReactNode } from "react";
import { Lock } from "lucide-react";
import { navigate, useI18n } from "../base";
import type { ShortLinkState } from "./useShortLink";

const STATUS_TEXT: Readonly<Record<string, readonly [string, string | null]>> = {
  "not-configured": ["share.notAvailable", "share.linkMaybeBad"],
  "not-found": ["share.notFound", "share.linkMaybeBad"],
  failed: ["share.loadFailed", "share.linkMaybeBad"],
  damaged: ["share.loadFailed", "share.linkMaybeBad"],
  paused: ["share.paused", "share.pausedVisitorHint"],
  expired: ["share.expired", null],
  sheet: ["share.sheetSnapshot", "share.sheetSnapshotHint"],
  unrenderable: ["share.unavailable", "share.snapshotNotRenderable"],
};

/** A page in place of the item: what went wrong, and a way back into the app. */
export function ShareStatusPage({
  status,
  action,
}: {
  readonly status: keyof typeof STATUS_TEXT;
  readonly action?: ReactNode;
}) {
  const { t } = useI18n();
  const [heading, body] = STATUS_TEXT[status] ?? ["share.loadFailed", "share.linkMaybeBad"];
  return (
    <section className="share-status" data-testid="share-status" data-status={status}>
      <h1>{t(heading)}</h1>
      {body && <p>{t(body)}</p>}
      {action ?? (
        <button
          type="button"
          className="share-button share-button--primary"
          onClick={() => navigate("/")}
        >
          {t("share.openApp")}
        </button>
      )}
    </section>
  );
}

/** The form a protected link shows; a wrong password marks the field. */
export function PasswordForm({
  state,
  onUnlock,
}: {
  readonly state: Extract<ShortLinkState, { kind: "password" }>;
  readonly onUnlock: (password: string) => void;
}) {
  const { t } = useI18n();
  const [password, setPassword] = useState("");
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (password !== "") onUnlock(password);
  };
  return (
    <form
      className="share-status share-password"
      onSubmit={submit}
      data-testid="share-password-form"
    >
      <h1>
        <Lock aria-hidden="true" size={20} /> {t("share.passwordRequired")}
      </h1>
      <label className="share-field">
        <span>{t("auth.password")}</span>
        <input
          type="password"
          autoComplete="off"
          value={password}
          aria-invalid={state.wrong}
          aria-describedby={state.wrong ? "share-password-wrong" : undefined}
          data-testid="share-unlock-password"
          onChange={(e) => setPassword(e.target.value)}
        />
      </label>
      {state.wrong && (
        <p id="share-password-wrong" className="share-error" role="alert">
          {t("share.passwordWrong")}
        </p>
      )}
      <button
        type="submit"
        className="share-button share-button--primary"
        disabled={state.busy || password === ""}
        data-testid="share-unlock"
      >
        {t("share.unlock")}
      </button>
    </form>
  );
}
