import { useEffect, useState } from "react";
import { RefreshCw, WifiOff, X } from "lucide-react";
import { useI18n } from "../../base";
import { UPDATE_AVAILABLE_EVENT } from "../boot/recovery";
import { applyUpdate } from "./updateController";

/** Whether the browser reports a network, and a count of the times it went offline. */
function useConnection(): { readonly online: boolean; readonly episode: number } {
  const [state, setState] = useState(() => ({ online: navigator.onLine !== false, episode: 0 }));
  useEffect(() => {
    const online = () => setState((last) => ({ ...last, online: true }));
    const offline = () => setState((last) => ({ online: false, episode: last.episode + 1 }));
    window.addEventListener("online", online);
    window.addEventListener("offline", offline);
    return () => {
      window.removeEventListener("online", online);
      window.removeEventListener("offline", offline);
    };
  }, []);
  return state;
}

function CloseButton({ onClose }: { readonly onClose: () => void }) {
  const { t } = useI18n();
  return (
    <button type="button" className="icon-button" aria-label={t("common.close")} onClick={onClose}>
      <X aria-hidden="true" size={16} />
    </button>
  );
}

/** While the browser reports no network; closing it lasts until the next time it goes offline. */
function OfflineBanner() {
  const { t } = useI18n();
  const { online, episode } = useConnection();
  const [closedEpisode, setClosedEpisode] = useState<number | undefined>(undefined);
  if (online || closedEpisode === episode) return null;
  return (
    <div className="banner" role="status" data-tu-chrome="" data-testid="offline-banner">
      <WifiOff aria-hidden="true" size={18} />
      <p>
        <strong>{t("menu.offlineBannerTitle")}</strong> {t("menu.offlineBannerBody")}
      </p>
      <CloseButton onClose={() => setClosedEpisode(episode)} />
    </div>
  );
}

/** Offers a reload when a newer build is waiting; never reloads by itself. */
function UpdateBanner() {
  const { t } = useI18n();
  const [shown, setShown] = useState(false);
  useEffect(() => {
    const show = () => setShown(true);
    window.addEventListener(UPDATE_AVAILABLE_EVENT, show);
    return () => window.removeEventListener(UPDATE_AVAILABLE_EVENT, show);
  }, []);
  if (!shown) return null;
  return (
    <div className="banner" role="status" data-tu-chrome="" data-testid="update-banner">
      <RefreshCw aria-hidden="true" size={18} />
      <p>{t("menu.updateBanner")}</p>
      <button type="button" className="button button-primary" onClick={applyUpdate}>
        {t("common.reload")}
      </button>
      <CloseButton onClose={() => setShown(false)} />
    </div>
  );
}

/** The bottom banners; none on embedded surfaces. */
export function Banners({ suppressed }: { readonly suppressed: boolean }) {
  if (suppressed) return null;
  return (
    <div className="banner-stack">
      <OfflineBanner />
      <UpdateBanner />
    </div>
  );
}
