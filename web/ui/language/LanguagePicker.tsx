import { useState } from "react";
import { Dialog } from "../dialog/Dialog";
import { Flag } from "./Flag";
import { useI18n } from "../../base";

/** The round flag button and the dialog listing every language in catalogue order. */
export function LanguagePicker({ className }: { readonly className?: string }) {
  const { t, locale, locales, meta, setLocale } = useI18n();
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        className={`language-button ${className ?? ""}`}
        title={t("lang.current", { name: meta.nativeName })}
        aria-label={t("lang.choose")}
        aria-haspopup="dialog"
        onClick={() => setOpen(true)}
      >
        <Flag localeId={locale} />
      </button>
      <Dialog
        open={open}
        onClose={() => setOpen(false)}
        title={t("lang.choose")}
        eyebrow={t("common.language")}
        closeLabel={t("common.close")}
        className="language-dialog"
      >
        <ul className="language-list">
          {locales.map((language) => {
            const current = language.id === locale;
            return (
              <li key={language.id}>
                <button
                  type="button"
                  className="language-option"
                  aria-pressed={current}
                  lang={language.id}
                  data-locale-id={language.id}
                  onClick={() => {
                    setLocale(language.id);
                    setOpen(false);
                  }}
                >
                  <Flag localeId={language.id} />
                  <span className="language-names">
                    <span className="language-native">{language.nativeName}</span>
                    <span className="language-label">{language.label}</span>
                  </span>
                  {current && <span className="language-done">{t("common.done")}</span>}
                </button>
              </li>
            );
          })}
        </ul>
      </Dialog>
    </>
  );
}
