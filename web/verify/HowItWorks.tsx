import { useI18n } from "../base";

const PARAGRAPHS = [
  "verify.how.witness",
  "verify.how.commitment",
  "verify.how.inputs",
  "verify.how.replay",
  "verify.how.limits",
] as const;

/** How a draw is made and checked, for someone who has never met a commitment. */
export function HowItWorks() {
  const { t } = useI18n();
  return (
    <section className="verify-card verify-how" aria-labelledby="how-title">
      <h2 id="how-title">{t("verify.howTitle")}</h2>
      <ol className="verify-how__steps">
        {PARAGRAPHS.map((key) => (
          <li key={key}>{t(key)}</li>
        ))}
      </ol>
    </section>
  );
}
