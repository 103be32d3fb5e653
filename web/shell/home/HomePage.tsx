import { lazy, Suspense, useEffect, useMemo, useState, type MouseEvent } from "react";
import {
  ArrowRight,
  Cherry,
  Disc3,
  LayoutTemplate,
  Moon,
  Plus,
  Settings,
  ShieldCheck,
  Sun,
  Table2,
  Users,
  type LucideIcon,
} from "lucide-react";
import {
  APP_VERSION,
  FEATURED_GUIDES,
  GUIDES,
  PRIMARY_LANGUAGE_COUNT,
  downloadAddress,
  fetchDownloads,
  findGuide,
  followInApp,
  formatSize,
  guideCategoryKey,
  guidePath,
  guideSummaryKey,
  guideTitleKey,
  isDesktopHost,
  localiseLink,
  navigate,
  useI18n,
  useNavigation,
  type DownloadFile,
} from "../../base";
import { flushStudioWrites } from "../../library";
import { BrandMark } from "../frame/BrandMark";
import { leadingMajor } from "../notices/releaseSplash";
import { useSplash } from "../notices/splashState";
import { isBuilt } from "../frame/destinations";
import { setTheme } from "../preferences/theme";
import { useTheme } from "../preferences/useTheme";
import { warmStudio } from "../studio/loadStudio";
import { DesktopUpdateCard } from "./DesktopUpdateCard";
import { writeHandoff, type Handoff } from "./handoff";
import { MiniWheel } from "./MiniWheel";
import { HOME_PRESETS, presetAddress } from "./presets";
import {
  BRAND_COLOURS,
  CLASS_NAMES,
  homeWheel,
  readLocalStorage,
  readSavedWork,
  recentItems,
  type RecentItem,
} from "./recentWork";
import { WelcomeNote } from "./WelcomeNote";

const LazyWhatsNew = lazy(() =>
  import("../notices/WhatsNewPanel").then((module) => ({ default: module.WhatsNewPanel })),
);

const LazyGuides = lazy(() =>
  import("./GuidesPanel").then((module) => ({ default: module.GuidesPanel })),
);

const LazyShortcuts = lazy(() =>
  import("./ShortcutsPanel").then((module) => ({ default: module.ShortcutsPanel })),
);

interface Tile {
  readonly target: string;
  readonly icon: LucideIcon;
  readonly titleKey: string;
  readonly bodyKey: string;
  readonly actionKey: string;
}

/** Every tool's way in; a tile shows only once its page exists. */
const TILES: readonly Tile[] = [
  {
    target: "/wheelspin",
    icon: Disc3,
    titleKey: "home.wheelTileTitle",
    bodyKey: "home.wheelTileBody",
    actionKey: "home.openWheel",
  },
  {
    target: "/slots",
    icon: Cherry,
    titleKey: "menu.slots",
    bodyKey: "home.slotsBody",
    actionKey: "common.open",
  },
  {
    target: "/spinsheet",
    icon: Table2,
    titleKey: "menu.spinSheet",
    bodyKey: "home.sheetBody",
    actionKey: "common.open",
  },
  {
    target: "/teams",
    icon: Users,
    titleKey: "menu.teams",
    bodyKey: "home.teamsBody",
    actionKey: "common.open",
  },
  {
    target: "/templates",
    icon: LayoutTemplate,
    titleKey: "menu.templates",
    bodyKey: "home.templatesBody",
    actionKey: "home.browse",
  },
];

/** Information pages are whole pages of their own, not application routes. */
const FOOTER_LINKS: ReadonlyArray<readonly [string, string]> = [
  ["/fairness", "menu.fairness"],
  ["/about", "menu.about"],
  ["/faq", "menu.faq"],
  ["/explore", "menu.guides"],
  ["/downloads", "menu.downloads"],
  ["/contact", "menu.contact"],
  ["/privacy", "menu.privacy"],
  ["/terms", "menu.terms"],
];

/** The packages the site's server offers (none inside the desktop program). */
function useDownloads(): readonly DownloadFile[] {
  const [files, setFiles] = useState<readonly DownloadFile[]>([]);
  useEffect(() => {
    if (isDesktopHost) return;
    let live = true;
    void fetchDownloads().then((found) => {
      if (live) setFiles(found);
    });
    return () => {
      live = false;
    };
  }, []);
  return files;
}

// Pointing at or pressing a way into the studio starts loading it ahead of the click.
const warm = {
  onPointerEnter: () => void warmStudio().catch(() => undefined),
  onPointerDown: () => void warmStudio().catch(() => undefined),
  onFocus: () => void warmStudio().catch(() => undefined),
};

// Once the home page is up and nothing else is going on, the studio (where every tool lives) loads
// ahead of any pointer, so a tile opens its tool at once. Not when the user asked to save data.
function useStudioWarmedWhenIdle(): void {
  useEffect(() => {
    const connection = (navigator as { connection?: { saveData?: boolean } }).connection;
    if (connection?.saveData) return;
    const warmNow = () => void warmStudio().catch(() => undefined);
    if (typeof window.requestIdleCallback === "function") {
      const id = window.requestIdleCallback(warmNow, { timeout: 2000 });
      return () => window.cancelIdleCallback(id);
    }
    const timer = window.setTimeout(warmNow, 1000);
    return () => window.clearTimeout(timer);
  }, []);
}

/** A link into a tool: in-app with the primary button, the browser's otherwise; an optional hand-off. */
function toolLink(target: string, handoff?: Handoff) {
  return {
    href: localiseLink(target),
    ...warm,
    onClick: (event: MouseEvent<HTMLAnchorElement>) => {
      const plain =
        event.button === 0 && !event.metaKey && !event.ctrlKey && !event.shiftKey && !event.altKey;
      if (handoff && plain) writeHandoff(handoff);
      followInApp(event, target);
    },
  };
}

/** A default sheet title ("New sheet 2") in the user's language, as the Spin Sheet shows it. */
function sheetTitle(title: string, t: (key: string) => string): string {
  const match = /^new sheet(?:\s+(\d+))?$/i.exec(title.trim());
  if (!match) return title;
  return match[1] ? `${t("sheet.newSheet")} ${match[1]}` : t("sheet.newSheet");
}

const recentKey = (item: RecentItem) =>
  item.tool === "wheel"
    ? `w:${item.wheel.id}`
    : item.tool === "sheet"
      ? `s:${item.sheet.id}`
      : item.tool;

function RecentCard({ item }: { readonly item: RecentItem }) {
  const { t, tp, formatDate } = useI18n();
  const date = item.updatedAt > 0 ? formatDate(new Date(item.updatedAt)) : "";
  if (item.tool === "teams") {
    return (
      <a className="recent-card" {...toolLink("/teams")}>
        <span className="recent-thumb recent-thumb-teams" aria-hidden="true">
          <Users size={30} />
        </span>
        <span className="recent-tool">{t("menu.teams")}</span>
        <span className="recent-title">{t("menu.teams")}</span>
        <span className="recent-meta">
          {tp("home.namesCount", item.names)}
          {date && ` · ${date}`}
        </span>
      </a>
    );
  }
  if (item.tool === "sheet") {
    const { sheet } = item;
    return (
      <a
        className="recent-card"
        data-testid="recent-sheet"
        {...toolLink("/spinsheet", { kind: "open-sheet", sheetId: sheet.id })}
      >
        <span className="recent-thumb recent-thumb-sheet" aria-hidden="true">
          <Table2 size={30} />
        </span>
        <span className="recent-tool">{t("menu.spinSheet")}</span>
        <span className="recent-title">{sheetTitle(sheet.title, t)}</span>
        <span className="recent-meta">
          {tp("home.rowsCount", sheet.rows)}
          {date && ` · ${date}`}
        </span>
      </a>
    );
  }
  const { wheel } = item;
  return (
    <a className="recent-card" {...toolLink("/wheelspin", { kind: "open", wheelId: wheel.id })}>
      <span className="recent-thumb" aria-hidden="true">
        <MiniWheel texts={wheel.texts} colors={wheel.colors} size={64} />
      </span>
      <span className="recent-tool">{t("menu.wheel")}</span>
      <span className="recent-title">{wheel.title}</span>
      <span className="recent-meta">
        {tp("studio.entriesCount", wheel.texts.length)}
        {date && ` · ${date}`}
      </span>
    </a>
  );
}

/** The launcher: the user's recent work, a wheel ready to spin and every tool's way in. */
export function HomePage() {
  const { t, tp, locale } = useI18n();
  useStudioWarmedWhenIdle();
  const theme = useTheme();
  const openSettings = useNavigation((state) => state.setSettingsOpen);
  const openSplash = useSplash((state) => state.open);
  const [panel, setPanel] = useState<"whatsNew" | "shortcuts" | "guides" | undefined>(undefined);
  const downloads = useDownloads();
  const closePanel = () => setPanel(undefined);
  const work = useMemo(() => {
    // An edit made just before coming home may still wait in the studio's deferred writer.
    flushStudioWrites();
    return readSavedWork(readLocalStorage);
  }, []);
  const recent = recentItems(work);
  const saved = homeWheel(work);
  const stage = saved ?? {
    id: "",
    title: t("empty.classTitle"),
    texts: CLASS_NAMES,
    colors: BRAND_COLOURS,
  };
  const spin = () => {
    writeHandoff(saved ? { kind: "spin", wheelId: saved.id } : { kind: "spin-sample" });
    navigate("/wheelspin");
  };
  const tiles = TILES.filter((tile) => isBuilt(tile.target));

  return (
    <div className="home">
      <header className="home-topbar">
        <a
          className="home-wordmark"
          href={localiseLink("/")}
          onClick={(event) => followInApp(event, "/")}
        >
          <BrandMark size={32} />
          <span>Turnaki</span>
        </a>
        <div className="home-topbar-actions">
          <button
            type="button"
            className="icon-button"
            aria-label={t("studio.settings")}
            onClick={() => openSettings(true)}
          >
            <Settings aria-hidden="true" size={18} />
          </button>
          <button
            type="button"
            className="icon-button"
            role="switch"
            aria-checked={theme === "dark"}
            aria-label={t("settings.themeNoir")}
            data-testid="theme-switch"
            onClick={() => setTheme(theme === "dark" ? "light" : "dark")}
          >
            {theme === "dark" ? (
              <Moon aria-hidden="true" size={18} />
            ) : (
              <Sun aria-hidden="true" size={18} />
            )}
          </button>
        </div>
      </header>

      {isDesktopHost && <DesktopUpdateCard />}

      <section className="home-hero">
        <button
          type="button"
          className="home-badge"
          data-testid="home-badge"
          onClick={() => openSplash(leadingMajor(APP_VERSION) ?? 0)}
        >
          <span className="home-badge-new">{t("home.badgeNew")}</span> {t("home.badge")}
        </button>
        <h1>
          {t("home.titleLead")} <span className="accent">{t("home.titleAccent")}</span>
        </h1>
        <p className="home-lede">{t("home.lede")}</p>
        <div className="home-actions">
          <a className="button button-primary button-large" {...toolLink("/wheelspin")}>
            {t("home.startWheel")}
            <ArrowRight aria-hidden="true" size={18} />
          </a>
          {isBuilt("/templates") && (
            <a className="button button-large" {...toolLink("/templates")}>
              {t("home.browseTemplates")}
            </a>
          )}
        </div>
        <ul className="home-proof">
          <li>{t("home.proofFree")}</li>
          <li>{t("home.proofOffline")}</li>
          <li>{t("home.proofDevice")}</li>
          <li>{t("home.proofLanguages", { count: PRIMARY_LANGUAGE_COUNT })}</li>
        </ul>
      </section>

      <section className="home-stage" aria-labelledby="home-stage-title" data-testid="home-stage">
        <MiniWheel
          texts={stage.texts}
          colors={stage.colors}
          size={260}
          labels
          hubLabel={t("studio.spin").toLocaleUpperCase()}
        />
        <div className="home-stage-side">
          <h2 id="home-stage-title">{stage.title}</h2>
          <p className="home-stage-note">{saved ? t("home.lastWheel") : t("home.sampleWheel")}</p>
          <button
            type="button"
            className="button button-primary button-large"
            {...warm}
            onClick={spin}
          >
            {t("studio.spin")}
          </button>
          <a
            className="home-stage-open"
            {...toolLink("/wheelspin", saved ? { kind: "open", wheelId: saved.id } : undefined)}
          >
            {t("home.openInStudio")}
          </a>
        </div>
      </section>

      {recent.length > 0 && (
        <section className="home-recent" aria-labelledby="home-jump-back" data-testid="home-recent">
          <header className="home-section-head">
            <h2 id="home-jump-back">{t("home.jumpBack")}</h2>
            <span className="home-pill">{t("home.onDevice")}</span>
          </header>
          <ul className="recent-grid">
            {recent.map((item) => (
              <li key={recentKey(item)}>
                <RecentCard item={item} />
              </li>
            ))}
            <li>
              <a
                className="recent-card recent-new"
                {...toolLink("/wheelspin", { kind: "new-wheel" })}
              >
                <Plus aria-hidden="true" size={28} />
                <span className="recent-title">{t("home.newWheel")}</span>
              </a>
            </li>
          </ul>
        </section>
      )}

      <section className="home-tools" aria-labelledby="home-four-ways">
        <h2 id="home-four-ways">{t("home.fourWays")}</h2>
        <ul className="tile-grid">
          {tiles.map(({ target, icon: Icon, titleKey, bodyKey, actionKey }) => (
            <li key={target}>
              <a className="tile" {...toolLink(target)}>
                <span className="tile-icon" aria-hidden="true">
                  <Icon size={26} />
                </span>
                <span className="tile-title">{t(titleKey)}</span>
                <span className="tile-body">{t(bodyKey)}</span>
                <span className="tile-action">
                  {t(actionKey)}
                  <ArrowRight aria-hidden="true" size={16} />
                </span>
              </a>
            </li>
          ))}
        </ul>
      </section>

      {isBuilt("/templates") && (
        <section
          className="home-presets"
          aria-labelledby="home-ready-made"
          data-testid="home-presets"
        >
          <header className="home-section-head">
            <h2 id="home-ready-made">{t("home.readyMade")}</h2>
            <a {...toolLink("/templates")}>{t("home.allTemplates")}</a>
          </header>
          <ul className="preset-grid">
            {HOME_PRESETS.map((preset) => (
              <li key={preset.id}>
                <a className="preset-card" {...toolLink(presetAddress(preset.id))}>
                  <span aria-hidden="true">
                    <MiniWheel texts={preset.entries} size={72} />
                  </span>
                  <span className="tile-title">{t(preset.titleKey)}</span>
                  <span className="recent-meta">
                    {tp("studio.entriesCount", preset.entries.length)}
                  </span>
                </a>
              </li>
            ))}
          </ul>
        </section>
      )}

      <section className="home-fair" aria-labelledby="home-fair-title">
        <ShieldCheck aria-hidden="true" size={32} />
        <div>
          <h2 id="home-fair-title">{t("home.fairTitle")}</h2>
          <p>{t("home.fairBody")}</p>
          <a href={localiseLink("/fairness")}>{t("home.fairLink")}</a>
        </div>
      </section>

      <section className="home-guides" aria-labelledby="home-guides-title">
        <header className="home-section-head">
          <h2 id="home-guides-title">{t("menu.guides")}</h2>
          <button
            type="button"
            className="link-button"
            data-testid="all-guides"
            onClick={() => setPanel("guides")}
          >
            {t("home.allGuides", { count: GUIDES.length })}
          </button>
        </header>
        <p className="home-section-lede">{t("home.guidesLede")}</p>
        <ul className="guide-grid">
          {FEATURED_GUIDES.map((id) => {
            const guide = findGuide(id);
            return (
              <li key={id}>
                <a className="guide-tile" href={localiseLink(guidePath(id))}>
                  {guide && (
                    <span className="guide-tile-category">
                      {t(guideCategoryKey(guide.category))}
                    </span>
                  )}
                  <span className="tile-title">{t(guideTitleKey(id))}</span>
                  <span className="tile-body">{t(guideSummaryKey(id))}</span>
                </a>
              </li>
            );
          })}
        </ul>
      </section>

      {!isDesktopHost && (
        <section className="home-desktop" aria-labelledby="home-desktop-title">
          <h2 id="home-desktop-title">{t("menu.getDesktop")}</h2>
          <p>{t("menu.desktopPromoBody")}</p>
          {downloads.map((file) => (
            <p key={file.name} className="home-desktop-file">
              <a className="button" href={downloadAddress(file)} download>
                {t("menu.download")} · {file.name}
              </a>
              <span>{t("home.desktopPackage", { size: formatSize(file.size, locale) })}</span>
              <code>{t("home.desktopChecksum", { sum: file.sha256 })}</code>
            </p>
          ))}
          <a className={downloads.length ? "home-desktop-more" : "button"} href="/downloads">
            {downloads.length
              ? t("menu.downloads")
              : `${t("menu.download")} · Turnaki ${APP_VERSION}`}
          </a>
        </section>
      )}

      <footer className="home-footer">
        <nav aria-label={t("home.footerLabel")}>
          <button type="button" className="link-button" onClick={() => setPanel("whatsNew")}>
            {t("common.whatsNew")}
          </button>
          <button type="button" className="link-button" onClick={() => setPanel("shortcuts")}>
            {t("menu.shortcuts")}
          </button>
          {FOOTER_LINKS.map(([path, key]) => (
            <a key={path} href={localiseLink(path)}>
              {t(key)}
            </a>
          ))}
        </nav>
        <p>Turnaki {APP_VERSION}</p>
      </footer>
      <WelcomeNote />
      <Suspense fallback={null}>
        {panel === "whatsNew" && <LazyWhatsNew onClose={closePanel} />}
        {panel === "shortcuts" && <LazyShortcuts onClose={closePanel} />}
        {panel === "guides" && <LazyGuides onClose={closePanel} />}
      </Suspense>
    </div>
  );
}
