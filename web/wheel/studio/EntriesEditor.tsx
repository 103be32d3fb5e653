import { useEffect, useRef, useState } from "react";
import { isEligible } from "../../engine";
import { useI18n } from "../../base";
import type { Wheel } from "../documents";
import { useWheelLibrary } from "../store";

const APPLY_AFTER_MS = 300;

/** The list editor: one entry per line, applied when typing pauses or the field is left. */
export function EntriesEditor({ wheel }: { wheel: Wheel }) {
  const { t } = useI18n();
  const setEntryLines = useWheelLibrary((s) => s.setEntryLines);
  const stored = wheel.entries.map((e) => e.text).join("\n");
  const [draft, setDraft] = useState<string | null>(null);
  const timer = useRef<number | undefined>(undefined);
  const pending = useRef<{ wheelId: string; text: string } | null>(null);

  const flush = () => {
    window.clearTimeout(timer.current);
    const p = pending.current;
    pending.current = null;
    if (p) setEntryLines(p.wheelId, p.text);
  };

  // Switching wheels (or leaving) applies what was typed to the wheel it was typed for.
  useEffect(
    () => () => {
      flush();
      setDraft(null);
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [wheel.id],
  );

  const eligible = wheel.entries.filter(isEligible).length;
  return (
    <section className="studio-card entries" aria-labelledby="entries-title">
      <div className="studio-card__header">
        <h2 id="entries-title" className="studio-card__title">
          {t("entries.title")}
        </h2>
        <span className="studio-muted" data-testid="entries-count">
          {t("entries.enabledTotal", { enabled: eligible, total: wheel.entries.length })}
        </span>
      </div>
      <label className="entries__label" htmlFor="entries-text">
        {t("entries.listLabel")}
      </label>
      <textarea
        id="entries-text"
        className="entries__text"
        data-testid="entries-text"
        spellCheck={false}
        value={draft ?? stored}
        onChange={(event) => {
          const text = event.target.value;
          setDraft(text);
          pending.current = { wheelId: wheel.id, text };
          window.clearTimeout(timer.current);
          timer.current = window.setTimeout(flush, APPLY_AFTER_MS);
        }}
        onBlur={() => {
          flush();
          setDraft(null);
        }}
        rows={10}
      />
      <p className="studio-muted entries__hint">{t("entries.listHint")}</p>
    </section>
  );
}
