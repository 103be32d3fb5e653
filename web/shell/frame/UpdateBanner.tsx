import { useEffect, useState } from "react";
import { RefreshCw, X } from "lucide-react";
import { useI18n } from "../../base";
import { UPDATE_AVAILABLE_EVENT, reloadNow } from "../boot/recovery";

/** Offers a reload when a newer build is waiting; never reloads by itself (nor on embedded surfaces). */
export function UpdateBanner({ suppressed }: { readonly suppressed: boolean }) {
  const { t } = useI18n();
  const [shown, setShown] = useState(false);
  useEffect(() => {
    const show = () => setShown(true);
    window.addEventListener(UPDATE_AVAILABLE_EVENT, show);
    return () => window.removeEventListener(UPDATE_AVAILABLE_EVENT, show);
  }, []);
  if (!shown || suppressed) return null;
  return (
    <div className="banner" role="status" data-tu-chrome="" data-testid="update-banner">
      <RefreshCw aria-hidden="true" size={18} />
      <p>{t("menu.updateBanner")}</p>
      <button type="button" className="button button-primary" onClick={reloadNow}>
        {t("common.reload")}
      </button>
      <button
        type="button"
        className="icon-button"
        aria-label={t("common.close")}
        onClick={() => setShown(false)}
      >
        <X aria-hidden="true" size={16} />
      </button>
    </div>
  );
}
