import { useEffect, useState } from "react";
import { APP_VERSION, useI18n } from "../../base";
import { Dialog } from "../../ui";
import { RELEASES } from "./releaseCatalogue";
import { loadReleaseNotes, type ReleaseNote } from "./releaseNotes";
import { leadingMajor } from "./releaseSplash";
import { useSplash } from "./splashState";
import "./notices.css";

/** The release whose splash a note can reopen: the latest, and every earlier major.0.0. */
export function splashMajorOf(note: ReleaseNote, latest: boolean): number | undefined {
  const major = leadingMajor(note.version);
  if (major === undefined || !RELEASES.has(major)) return undefined;
  return latest || /^\d+\.0\.0$/.test(note.version) ? major : undefined;
}

function Note({ note, latest }: { readonly note: ReleaseNote; readonly latest: boolean }) {
  const { t } = useI18n();
  const openSplash = useSplash((state) => state.open);
  const major = splashMajorOf(note, latest);
  return (
    <article
      className="release-note"
      style={note.accent ? { borderColor: note.accent } : undefined}
    >
      <p className="release-note-version">
        {t("common.version")} {note.version}
      </p>
      <h3>{note.title}</h3>
      <ul>
        {note.bullets.map((bullet, i) => (
          <li key={i}>{bullet}</li>
        ))}
      </ul>
      {major !== undefined && (
        <button type="button" className="button" onClick={() => openSplash(major)}>
          {t("changelog.splashScreen")} — Turnaki V{major}
        </button>
      )}
    </article>
  );
}

/** What's new: the latest release's notes, earlier ones folded away below. */
export function WhatsNewPanel({ onClose }: { readonly onClose: () => void }) {
  const { t, locale } = useI18n();
  const [notes, setNotes] = useState<readonly ReleaseNote[] | undefined>(undefined);
  useEffect(() => {
    let live = true;
    void loadReleaseNotes(locale).then((loaded) => {
      if (live) setNotes(loaded);
    });
    return () => {
      live = false;
    };
  }, [locale]);
  const [latest, ...earlier] = notes ?? [];
  return (
    <Dialog
      open
      onClose={onClose}
      label={t("changelog.modalLabel")}
      title={`${t("common.whatsNew")} · ${APP_VERSION}`}
      closeLabel={t("common.close")}
      className="whats-new"
    >
      <div data-testid="whats-new">
        {notes === undefined && <p>{t("common.loading")}</p>}
        {latest && (
          <section aria-labelledby="whats-new-latest">
            <h3 id="whats-new-latest" className="release-section-title">
              {t("changelog.latestUpdate")}
            </h3>
            <Note note={latest} latest />
          </section>
        )}
        {earlier.length > 0 && (
          <details className="release-history">
            <summary>
              {t("changelog.sectionTitle")}
              <small>{t("changelog.sectionHint")}</small>
            </summary>
            {earlier.map((note) => (
              <Note key={note.version} note={note} latest={false} />
            ))}
          </details>
        )}
      </div>
    </Dialog>
  );
}
