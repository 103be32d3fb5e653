import { Hourglass } from "lucide-react";
import { useI18n } from "../../base";

interface PlannedPageProps {
  readonly titleKey: string;
  readonly bodyKey: string;
}

/** A page whose tool is not built yet: says what will be here, and offers nothing that pretends. */
export function PlannedPage({ titleKey, bodyKey }: PlannedPageProps) {
  const { t } = useI18n();
  return (
    <section className="planned-page" data-testid="planned-page">
      <div className="planned-card">
        <span className="planned-icon" aria-hidden="true">
          <Hourglass size={28} />
        </span>
        <p className="planned-badge">{t("planned.badge")}</p>
        <h1>{t(titleKey)}</h1>
        <p className="planned-body">{t(bodyKey)}</p>
      </div>
    </section>
  );
}
