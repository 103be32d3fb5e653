import { useEffect, useRef, useState, type CSSProperties } from "react";
import {
  ChevronDown,
  Disc3,
  History,
  LayoutPanelLeft,
  ShieldCheck,
  Table2,
  Trophy,
  Users,
  type LucideIcon,
} from "lucide-react";
import { APP_VERSION, useI18n } from "../../base";
import { Dialog } from "../../ui";
import { BRAND_COLOURS } from "../home/recentWork";
import { MiniWheel } from "../home/MiniWheel";
import "./notices.css";
import { DEMO_NAMES, RELEASES, demoRestAngle, equalShare, type Release } from "./releaseCatalogue";
import { loadReleaseNotes, type ReleaseNote } from "./releaseNotes";

const CARD_ICONS: Readonly<Record<string, LucideIcon>> = {
  rail: LayoutPanelLeft,
  stage: Trophy,
  sheet: Table2,
  teams: Users,
  home: History,
  fairness: ShieldCheck,
};

function prefersReducedMotion(): boolean {
  if (document.documentElement.classList.contains("reduce-motion")) return true;
  return window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
}

/** The demonstration wheel: three turns, then it rests on the third name. */
function DemoWheel({ names }: { readonly names: readonly string[] }) {
  const { formatNumber } = useI18n();
  const rest = demoRestAngle(names.length);
  const [angle, setAngle] = useState(() => (prefersReducedMotion() ? rest : 0));
  useEffect(() => {
    if (angle === rest) return;
    const frame = requestAnimationFrame(() => setAngle(rest));
    return () => cancelAnimationFrame(frame);
  }, [angle, rest]);
  const share = formatNumber(equalShare(names.length) / 100, {
    style: "percent",
    maximumFractionDigits: 1,
  });
  return (
    <div className="splash-demo">
      <div className="splash-demo-wheel">
        <span className="splash-pointer" aria-hidden="true" />
        <div className="splash-demo-turn" style={{ transform: `rotate(${angle}deg)` }}>
          <MiniWheel texts={names} colors={BRAND_COLOURS} size={180} labels />
        </div>
      </div>
      <ul className="splash-odds" data-testid="splash-odds">
        {names.map((name, i) => (
          <li
            key={name}
            style={{ flexGrow: 1, background: BRAND_COLOURS[i % BRAND_COLOURS.length] }}
          >
            <span>{name}</span> <span>{share}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}

function StageLayout({ release }: { readonly release: Release }) {
  const { t } = useI18n();
  return (
    <>
      <div className="splash-stage">
        <div className="splash-mini-rail" aria-hidden="true">
          <Disc3 size={16} />
          <Trophy size={16} />
          <Table2 size={16} />
          <Users size={16} />
        </div>
        <div className="splash-hero">
          <p className="splash-kicker">{t("v9splash.heroKicker")}</p>
          <p className="splash-mark" aria-hidden="true">
            V{release.major}
          </p>
          <p className="splash-line">{t("v9splash.heroLine")}</p>
        </div>
        <DemoWheel names={DEMO_NAMES} />
      </div>
      <ul className="splash-cards">
        {release.cards.map((card) => {
          const Icon = CARD_ICONS[card.id] ?? Disc3;
          return (
            <li key={card.id} className="splash-card">
              <Icon aria-hidden="true" size={20} />
              <h3>{t(card.titleKey)}</h3>
              <p>{t(card.bodyKey)}</p>
            </li>
          );
        })}
      </ul>
    </>
  );
}

/** Earlier releases: their bullets from the release notes, or a plain failure state. */
function NotesLayout({ release }: { readonly release: Release }) {
  const { t, locale } = useI18n();
  const [note, setNote] = useState<ReleaseNote | null | undefined>(undefined);
  useEffect(() => {
    let live = true;
    void loadReleaseNotes(locale).then((notes) => {
      if (live) setNote(notes.find((n) => n.version === release.version) ?? null);
    });
    return () => {
      live = false;
    };
  }, [locale, release.version]);
  if (note === undefined) return <p className="splash-loading">{t("common.loading")}</p>;
  if (note === null) return <p role="alert">{t("changelog.splashUnavailable")}</p>;
  return (
    <section className="splash-notes">
      <h3>{note.title}</h3>
      <ul>
        {note.bullets.map((bullet) => (
          <li key={bullet}>{bullet}</li>
        ))}
      </ul>
    </section>
  );
}

/** The release splash of one major: its curated stage, or its notes for earlier majors. */
export function ReleaseSplash({
  major,
  onClose,
}: {
  readonly major: number;
  readonly onClose: () => void;
}) {
  const { t } = useI18n();
  const release = RELEASES.get(major);
  const scroller = useRef<HTMLDivElement>(null);
  const [more, setMore] = useState(false);
  useEffect(() => {
    const box = scroller.current;
    if (!box) return;
    const update = () => setMore(box.scrollHeight - box.scrollTop - box.clientHeight > 24);
    update();
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(update) : undefined;
    observer?.observe(box);
    box.addEventListener("scroll", update, { passive: true });
    return () => {
      observer?.disconnect();
      box.removeEventListener("scroll", update);
    };
  }, [major]);
  if (!release) return null;
  const [a, b] = release.accents;
  return (
    <Dialog
      open
      onClose={onClose}
      eyebrow={t("v9splash.eyebrow")}
      title={`Turnaki V${release.major}`}
      closeLabel={t("common.close")}
      className="release-splash"
    >
      {/* Focusable, so the keyboard can scroll what the pointer can. */}
      <div
        className="splash-scroll"
        ref={scroller}
        tabIndex={0}
        role="region"
        aria-label={t("v9splash.eyebrow")}
        data-testid="release-splash"
        style={{ "--splash-a": a, "--splash-b": b } as CSSProperties}
      >
        {release.layout === "stage" ? (
          <StageLayout release={release} />
        ) : (
          <NotesLayout release={release} />
        )}
      </div>
      {more && (
        <span className="splash-more" aria-hidden="true" data-testid="splash-more">
          <ChevronDown size={18} />
        </span>
      )}
      <footer className="splash-footer">
        <span>
          {t("common.version")} {APP_VERSION}
        </span>
        <button type="button" className="button button-primary" onClick={onClose}>
          {t("v9splash.cta")}
        </button>
      </footer>
    </Dialog>
  );
}
