import { Dialog } from "../../ui";
import { useI18n } from "../../base";
import type { Wheel } from "../documents";
import { AccessibilitySection, BackgroundSection, SoundSection } from "../appearance";
import { PalettesSection } from "../panels";
import { PresentationSwitch } from "./PresentationControls";

interface AppearanceDialogProps {
  readonly open: boolean;
  readonly onClose: () => void;
  readonly wheel: Wheel;
}

/** Everything about how the studio looks and sounds, gathered in one dialog. */
export function AppearanceDialog({ open, onClose, wheel }: AppearanceDialogProps) {
  const { t } = useI18n();
  return (
    <Dialog
      open={open}
      onClose={onClose}
      title={t("studio.appearance")}
      eyebrow={wheel.title}
      closeLabel={t("common.close")}
      className="appearance-dialog"
    >
      <section aria-label={t("studio.palette")}>
        <h3>{t("studio.palette")}</h3>
        <PalettesSection wheel={wheel} />
      </section>
      <section aria-label={t("studio.sound")}>
        <h3>{t("studio.sound")}</h3>
        <SoundSection wheel={wheel} />
      </section>
      <section aria-label={t("settings.pageBackground")}>
        <h3>{t("settings.pageBackground")}</h3>
        <BackgroundSection />
      </section>
      <section aria-label={t("studio.accessibility")}>
        <h3>{t("studio.accessibility")}</h3>
        <AccessibilitySection />
      </section>
      <section aria-label={t("settings.presentationMode")}>
        <h3>{t("settings.presentationMode")}</h3>
        <PresentationSwitch />
      </section>
    </Dialog>
  );
}
