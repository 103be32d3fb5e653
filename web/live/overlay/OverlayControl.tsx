import { ArrowLeft, Copy, Eye, EyeOff, RotateCcw, Play } from "lucide-react";
import type { ReactNode } from "react";
import { followInApp, useI18n } from "../../base";
import { sendOverlayCommand, type OverlayCommandType } from "../../library";
import { copyText } from "../../ui";
import { setStreamTransparent, useAppearance, useFollowStreamTransparent } from "../../wheel";
import "./overlay.css";

const STUDIO_PATH = "/wheelspin";

const BUTTONS: ReadonlyArray<{
  readonly type: Exclude<OverlayCommandType, "set-transparent">;
  readonly key: string;
  readonly icon: ReactNode;
}> = [
  { type: "spin", key: "overlay.spin", icon: <Play aria-hidden="true" size={16} /> },
  { type: "show", key: "overlay.show", icon: <Eye aria-hidden="true" size={16} /> },
  { type: "hide", key: "overlay.hide", icon: <EyeOff aria-hidden="true" size={16} /> },
  { type: "reset", key: "overlay.reset", icon: <RotateCcw aria-hidden="true" size={16} /> },
];

/** The overlay's address on this origin, as a capture window opens it. */
export function overlayAddress(origin: string = window.location.origin): string {
  return `${origin}/overlay`;
}

/** Drives an overlay open in another window of this browser. */
export function OverlayControl() {
  const { t } = useI18n();
  const transparent = useAppearance((s) => s.streamTransparent);
  useFollowStreamTransparent();
  const address = overlayAddress();
  return (
    <section className="overlay-control" data-testid="overlay-control">
      <a
        className="overlay-control__back"
        href={STUDIO_PATH}
        onClick={(event) => followInApp(event, STUDIO_PATH)}
      >
        <ArrowLeft aria-hidden="true" size={16} />
        {t("fairness.back")}
      </a>
      <h1>{t("overlay.title")}</h1>
      <p className="overlay-control__hint">{t("overlay.controlHint")}</p>
      <div className="overlay-control__buttons">
        {BUTTONS.map(({ type, key, icon }) => (
          <button
            key={type}
            type="button"
            className={`overlay-control__button${type === "spin" ? " overlay-control__button--primary" : ""}`}
            data-command={type}
            onClick={() => sendOverlayCommand({ type })}
          >
            {icon}
            {t(key)}
          </button>
        ))}
      </div>
      <label className="overlay-control__toggle">
        <input
          type="checkbox"
          checked={transparent}
          onChange={(event) => setStreamTransparent(event.target.checked)}
        />
        <span>{t("overlay.transparent")}</span>
      </label>
      <div className="overlay-control__address">
        <code data-testid="overlay-address">{address}</code>
        <button
          type="button"
          className="overlay-control__button"
          onClick={() => void copyText(address, "overlay.copied", "common.copyFailed")}
        >
          <Copy aria-hidden="true" size={16} />
          {t("overlay.copySource")}
        </button>
      </div>
    </section>
  );
}
