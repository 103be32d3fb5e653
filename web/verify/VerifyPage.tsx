import { ArrowLeft, ShieldCheck } from "lucide-react";
import { followInApp, useI18n } from "../base";
import { HowItWorks } from "./HowItWorks";
import { FairnessLab } from "./lab/FairnessLab";
import { ReceiptLinkCheck } from "./receipt/ReceiptLinkCheck";
import "./verify.css";

const STUDIO_PATH = "/wheelspin";

/** The verification page: a receipt link's check when the address carries one, and the lab. */
export function VerifyPage() {
  const { t } = useI18n();
  return (
    <div className="verify-page" data-testid="verify-page">
      <a
        className="verify-back"
        href={STUDIO_PATH}
        onClick={(event) => followInApp(event, STUDIO_PATH)}
      >
        <ArrowLeft aria-hidden="true" size={16} />
        {t("fairness.back")}
      </a>
      <header className="verify-header">
        <ShieldCheck aria-hidden="true" size={30} />
        <div>
          <h1>{t("fairness.title")}</h1>
          <p className="verify-muted">{t("fairness.hint")}</p>
        </div>
      </header>
      <ReceiptLinkCheck />
      <FairnessLab />
      <HowItWorks />
    </div>
  );
}
