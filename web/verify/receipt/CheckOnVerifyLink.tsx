import { ShieldCheck } from "lucide-react";
import { encodeReceiptLink, type ReceiptBundle } from "../../engine";
import { followInApp, useI18n } from "../../base";

/** The in-app address of the verification page checking this receipt. */
export function verifyLinkPath(bundle: ReceiptBundle): string {
  return `/verify${encodeReceiptLink(bundle)}`;
}

/**
 * "Check it on Verify fairness": opens the verification page with the draw's receipt link, in
 * this window (in the desktop program too), so the check never leaves the device.
 */
export function CheckOnVerifyLink({ bundle }: { readonly bundle: ReceiptBundle }) {
  const { t } = useI18n();
  const path = verifyLinkPath(bundle);
  return (
    <a className="check-on-verify" href={path} onClick={(event) => followInApp(event, path)}>
      <ShieldCheck aria-hidden="true" size={16} />
      {t("sheet.checkOnVerify")}
    </a>
  );
}
