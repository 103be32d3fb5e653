import { useEffect, useMemo, useState } from "react";
import { CircleAlert, CircleCheck, CircleX } from "lucide-react";
import { NAVIGATION_EVENT, useI18n } from "../../base";
import { rowCellsText, receiptView } from "./receiptView";

function useFragment(): string {
  const [fragment, setFragment] = useState(() => window.location.hash);
  useEffect(() => {
    const follow = () => setFragment(window.location.hash);
    // In-app navigation pushes addresses without a hashchange event.
    const events = ["hashchange", "popstate", NAVIGATION_EVENT];
    for (const name of events) window.addEventListener(name, follow);
    return () => {
      for (const name of events) window.removeEventListener(name, follow);
    };
  }, []);
  return fragment;
}

function useOrdinal() {
  const { t, meta } = useI18n();
  return (place: number) => {
    let category: Intl.LDMLPluralRule = "other";
    try {
      category = new Intl.PluralRules(meta.tag, { type: "ordinal" }).select(place);
    } catch {
      // Languages without ordinal rules use "other".
    }
    return t(`common.ordinal.${category}`, { n: place }) || t("common.ordinal.other", { n: place });
  };
}

/** Checks the receipt link in the address, row by row; shows nothing without one. */
export function ReceiptLinkCheck() {
  const { t } = useI18n();
  const ordinal = useOrdinal();
  const fragment = useFragment();
  const view = useMemo(() => receiptView(fragment), [fragment]);

  if (view.kind === "none") return null;
  if (view.kind === "unreadable") {
    return (
      <section className="verify-card verify-receipt" data-testid="receipt-check">
        <p className="verify-alert" role="alert">
          <CircleAlert aria-hidden="true" size={18} />
          {t("verify.receiptUnreadable")}
        </p>
      </section>
    );
  }
  return (
    <section
      className="verify-card verify-receipt"
      aria-labelledby="receipt-title"
      data-testid="receipt-check"
      data-valid={view.valid}
    >
      <h2 id="receipt-title">{t("verify.receiptTitle")}</h2>
      <p
        className={`verify-verdict verify-verdict--${view.valid ? "valid" : "invalid"}`}
        role="status"
      >
        {view.valid ? (
          <CircleCheck aria-hidden="true" size={20} />
        ) : (
          <CircleX aria-hidden="true" size={20} />
        )}
        {t(view.valid ? "verify.receiptValid" : "verify.receiptInvalid")}
      </p>
      {view.receiptScope && <p className="verify-muted">{t("verify.receiptScope")}</p>}
      <p className="verify-commitment">
        {t("verify.commitment")}{" "}
        <code title={view.commitment} data-testid="receipt-commitment">
          {view.shortCommitment}
        </code>
      </p>
      <ol className="verify-rows" data-testid="receipt-rows">
        {view.rows.map((row) => (
          <li
            key={row.position}
            className={`verify-row${row.mismatched ? " verify-row--mismatched" : ""}`}
            data-mismatched={row.mismatched}
          >
            <span className="verify-row__place">
              {ordinal(row.position + 1)} ·{" "}
              {row.rowIndex === null
                ? t("verify.rowUnknown", { id: row.id })
                : t("sheet.rowN", { n: row.rowIndex + 1 })}
            </span>
            {row.cells.length > 0 && (
              <span className="verify-row__cells" dir="auto">
                {" · "}
                {rowCellsText(row)}
              </span>
            )}
            {row.mismatched && (
              <span className="verify-row__mark">
                <CircleX aria-hidden="true" size={14} /> {t("verify.rowMismatch")}
              </span>
            )}
          </li>
        ))}
      </ol>
    </section>
  );
}
