import { useState } from "react";
import { X } from "lucide-react";
import { isDesktopHost, useI18n } from "../../base";
import { BrandMark } from "../frame/BrandMark";
import { rememberWelcomeNoteDismissed, welcomeNoteDismissed } from "../preferences/welcomeNote";

/** The first visit's note on the web site: what stays on the device, what an account adds. */
export function WelcomeNote() {
  const { t } = useI18n();
  const [shown, setShown] = useState(() => !isDesktopHost && !welcomeNoteDismissed());
  if (!shown) return null;
  const dismiss = () => {
    setShown(false);
    rememberWelcomeNoteDismissed();
  };
  return (
    <aside className="welcome-note" aria-labelledby="welcome-title" data-testid="welcome-note">
      <button
        type="button"
        className="icon-button welcome-close"
        aria-label={t("common.close")}
        onClick={dismiss}
      >
        <X aria-hidden="true" size={16} />
      </button>
      <BrandMark size={40} />
      <h2 id="welcome-title">{t("menu.welcomeTitle")}</h2>
      <ul>
        <li>{t("menu.welcomeBody1")}</li>
        <li>{t("menu.welcomeBody2")}</li>
        <li>{t("menu.welcomeBody3")}</li>
        <li>{t("settings.freeForever")}</li>
      </ul>
      <button type="button" className="button button-primary" onClick={dismiss}>
        {t("menu.welcomeGotIt")}
      </button>
    </aside>
  );
}
