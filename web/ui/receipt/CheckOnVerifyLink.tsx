import { encodeReceiptLink, type ReceiptBundle } from "../../engine";
import { followInApp, isDesktopHost, useI18n } from "../../base";

/** The verification page's address checking this receipt. */
export function verifyLinkPath(bundle: ReceiptBundle): string {
  return `/verify${encodeReceiptLink(bundle)}`;
}

interface CheckOnVerifyLinkProps {
  /** A `verifyLinkPath` address. */
  readonly path: string;
  readonly labelKey?: string;
  readonly className?: string;
  readonly testId?: string;
}

/**
 * "Check it on Verify fairness". On the web site it opens a new tab so the draw stays on screen;
 * the desktop program has one window and no tabs, so there it opens the page in that window.
 */
export function CheckOnVerifyLink({
  path,
  labelKey = "sheet.checkOnVerify",
  className,
  testId = "check-on-verify",
}: CheckOnVerifyLinkProps) {
  const { t } = useI18n();
  return (
    <a
      className={className ?? "check-on-verify"}
      href={path}
      data-testid={testId}
      {...(isDesktopHost
        ? { onClick: (event) => followInApp(event, path) }
        : { target: "_blank", rel: "noopener" })}
    >
      {t(labelKey)}
    </a>
  );
}
