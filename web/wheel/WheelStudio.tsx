import { t } from "../shell/i18n";

/** The Wheel Spin tool; the studio shell mounts it on the wheel route. */
export function WheelStudio() {
  return (
    <section aria-label={t("studio.wheelTitle")}>
      <p>{t("studio.comingSoon")}</p>
    </section>
  );
}
