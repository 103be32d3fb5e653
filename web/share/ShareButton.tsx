import { useEffect, useState } from "react";
import { Share2 } from "lucide-react";
import { useI18n } from "../base";
import { activeWheel, useWheelLibrary } from "../wheel";
import type { ShareType } from "./payload";
import { ShareDialog } from "./ShareDialog";

/** Asks an open tool to show its share dialog (the home page's "share" hand-off). */
export const OPEN_SHARE_EVENT = "turnaki:open-share";

let pendingOpen = false;

/** Opens the share dialog of the tool on screen, or of the next one to show its Share button. */
export function requestShareDialog(): void {
  pendingOpen = true;
  window.dispatchEvent(new Event(OPEN_SHARE_EVENT));
}

/** The tool bar's Share button and its dialog, for the active wheel or reel. */
export function ShareButton({
  type,
  className,
}: {
  readonly type: ShareType;
  readonly className?: string;
}) {
  const { t } = useI18n();
  const wheel = useWheelLibrary(activeWheel);
  const isSpinning = useWheelLibrary((s) => s.isSpinning);
  const [open, setOpen] = useState(false);
  useEffect(() => {
    const show = () => {
      pendingOpen = false;
      setOpen(true);
    };
    if (pendingOpen) show();
    window.addEventListener(OPEN_SHARE_EVENT, show);
    return () => window.removeEventListener(OPEN_SHARE_EVENT, show);
  }, []);
  if (!wheel) return null;
  return (
    <>
      <button
        type="button"
        className={className ?? "studio-button"}
        data-testid="share-open"
        disabled={isSpinning}
        onClick={() => setOpen(true)}
      >
        <Share2 aria-hidden="true" size={16} />
        {t("share.button")}
      </button>
      {open && <ShareDialog open onClose={() => setOpen(false)} wheel={wheel} type={type} />}
    </>
  );
}
