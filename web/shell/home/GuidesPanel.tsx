import {
  GUIDES,
  GUIDE_CATEGORIES,
  guideCategoryKey,
  guidePath,
  guideSummaryKey,
  guideTitleKey,
  localiseLink,
  useI18n,
} from "../../base";
import { Dialog } from "../../ui";

/** Every guide, by category. Guides are pages of their own, so the links load them. */
export function GuidesPanel({ onClose }: { readonly onClose: () => void }) {
  const { t } = useI18n();
  return (
    <Dialog
      open
      onClose={onClose}
      title={t("home.allGuides", { count: GUIDES.length })}
      closeLabel={t("common.close")}
    >
      <ul className="shortcut-list" data-testid="guide-list">
        {GUIDE_CATEGORIES.flatMap((category) =>
          GUIDES.filter((guide) => guide.category === category).map((guide) => (
            <li key={guide.id}>
              <a href={localiseLink(guidePath(guide.id))}>
                <span className="shortcut-category">{t(guideCategoryKey(category))}</span>
                <span className="shortcut-title">{t(guideTitleKey(guide.id))}</span>
                <span className="shortcut-description">{t(guideSummaryKey(guide.id))}</span>
              </a>
            </li>
          )),
        )}
      </ul>
    </Dialog>
  );
}
