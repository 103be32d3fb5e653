import { followInApp, localiseLink, useI18n } from "../../base";
import { useSession } from "../session/sessionStore";

/** "Back to sign in" from a set-password form: leaving it ends the recovery mode. */
export function BackToSignIn() {
  const { t } = useI18n();
  const clearRecovery = useSession((state) => state.clearRecovery);
  return (
    <a
      href={localiseLink("/login")}
      onClick={(event) => {
        clearRecovery();
        followInApp(event, "/login");
      }}
    >
      {t("auth.backToSignIn")}
    </a>
  );
}
