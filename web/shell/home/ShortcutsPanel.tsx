import { useState } from "react";
import { followInApp, localiseLink, useI18n } from "../../base";
import { Dialog } from "../../ui";
import { isStaticPage, searchShortcuts } from "./shortcuts";

/** Every page this build has, by category, searchable. */
export function ShortcutsPanel({ onClose }: { readonly onClose: () => void }) {
  const { t } = useI18n();
  const [query, setQuery] = useState("");
  const found = searchShortcuts(query, t);
  return (
    <Dialog open onClose={onClose} title={t("menu.shortcuts")} closeLabel={t("common.close")}>
      <input
        type="search"
        className="shortcut-search"
        aria-label={t("menu.shortcut.search")}
        placeholder={t("menu.shortcut.search")}
        value={query}
        maxLength={200}
        onChange={(event) => setQuery(event.target.value)}
      />
      {found.length === 0 ? (
        <p className="shortcut-none">{t("menu.shortcut.none")}</p>
      ) : (
        <ul className="shortcut-list" data-testid="shortcut-list">
          {found.map((shortcut) => (
            <li key={shortcut.id}>
              <a
                href={localiseLink(shortcut.address)}
                onClick={(event) => {
                  // Information pages are whole pages of their own; the rest stay in the app.
                  if (isStaticPage(shortcut.address)) return;
                  if (followInApp(event, shortcut.address)) onClose();
                }}
              >
                <span className="shortcut-category">{t(shortcut.categoryKey)}</span>
                <span className="shortcut-title">{t(shortcut.titleKey)}</span>
                <span className="shortcut-description">{t(shortcut.descriptionKey)}</span>
              </a>
            </li>
          ))}
        </ul>
      )}
    </Dialog>
  );
}
