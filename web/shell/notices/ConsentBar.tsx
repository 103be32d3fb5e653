import { useEffect, useRef } from "react";
import { localiseLink, useI18n } from "../../base";
import "./notices.css";
import { chooseConsent, type ConsentChoice } from "./consent";

const HEIGHT_PROPERTY = "--tu-consent-height";

/** The advertising-consent question, fixed at the bottom until answered. */
export function ConsentBar({ onChosen }: { readonly onChosen: () => void }) {
  const { t } = useI18n();
  const ref = useRef<HTMLElement>(null);

  // Published so the assistant's launcher can sit above the bar.
  useEffect(() => {
    const bar = ref.current;
    if (!bar) return;
    const root = document.documentElement.style;
    const publish = () => root.setProperty(HEIGHT_PROPERTY, `${bar.offsetHeight}px`);
    publish();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(publish) : undefined;
    observer?.observe(bar);
    return () => {
      observer?.disconnect();
      root.removeProperty(HEIGHT_PROPERTY);
    };
  }, []);

  const choose = (choice: ConsentChoice) => {
    chooseConsent(choice);
    onChosen();
  };
  return (
    <section
      ref={ref}
      className="consent-bar"
      aria-label={t("consent.label")}
      data-tu-chrome=""
      data-testid="consent-bar"
    >
      <p>
        {t("consent.text")} {t("consent.more")}{" "}
        <a href={localiseLink("/privacy")}>{t("consent.privacy")}</a>
      </p>
      <div className="consent-actions">
        <button type="button" className="button" onClick={() => choose("denied")}>
          {t("consent.reject")}
        </button>
        <button type="button" className="button button-primary" onClick={() => choose("granted")}>
          {t("consent.accept")}
        </button>
      </div>
    </section>
  );
}
