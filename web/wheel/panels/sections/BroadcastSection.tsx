import { MonitorPlay } from "lucide-react";
import { followInApp, useI18n } from "../../../base";
import { setStreamTransparent, useAppearance, useFollowStreamTransparent } from "../../appearance";
import { Toggle } from "./Field";

const CONTROL_PATH = "/overlay?panel=1";

/** The stream overlay's options: its transparent background and the way to its controls. */
export function BroadcastSection() {
  const { t } = useI18n();
  const transparent = useAppearance((s) => s.streamTransparent);
  useFollowStreamTransparent();
  return (
    <div className="appearance-section">
      <Toggle
        label={t("settings.streamTransparent")}
        checked={transparent}
        testId="stream-transparent"
        onChange={(on) => setStreamTransparent(on)}
      />
      <a
        className="studio-button settings-link"
        href={CONTROL_PATH}
        data-testid="overlay-controls-link"
        onClick={(event) => followInApp(event, CONTROL_PATH)}
      >
        <MonitorPlay aria-hidden="true" size={16} />
        {t("settings.overlayControls")}
      </a>
    </div>
  );
}
