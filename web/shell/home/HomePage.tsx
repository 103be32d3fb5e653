import {
  ArrowRight,
  Cherry,
  Disc3,
  LayoutTemplate,
  Table2,
  Users,
  type LucideIcon,
} from "lucide-react";
import { useEffect } from "react";
import { localiseLink, useI18n, followInApp } from "../../base";
import { warmStudio } from "../studio/loadStudio";
import { BrandMark } from "../frame/BrandMark";

interface Tile {
  readonly target: string;
  readonly icon: LucideIcon;
  readonly titleKey: string;
  readonly bodyKey: string;
  readonly actionKey: string;
}

const TILES: readonly Tile[] = [
  {
    target: "/wheelspin",
    icon: Disc3,
    titleKey: "menu.wheel",
    bodyKey: "home.wheelTileBody",
    actionKey: "common.open",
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

// Pointing at or pressing a way into the studio starts loading it ahead of the click.
const warm = {
  onPointerEnter: () => void warmStudio(),
  onPointerDown: () => void warmStudio(),
  onFocus: () => void warmStudio(),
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

/** The launcher: a short welcome and the ways into the tools. */
export function HomePage() {
  const { t } = useI18n();
  useStudioWarmedWhenIdle();
  return (
    <div className="home">
      <header className="home-hero">
        <BrandMark size={64} />
        <h1>
          {t("home.titleLead")} <span className="accent">{t("home.titleAccent")}</span>
        </h1>
        <p className="home-lede">{t("home.lede")}</p>
        <a
          className="button button-primary button-large"
          href={localiseLink("/wheelspin")}
          {...warm}
          onClick={(event) => followInApp(event, "/wheelspin")}
        >
          {t("home.startWheel")}
          <ArrowRight aria-hidden="true" size={18} />
        </a>
      </header>
      <section className="home-tools" aria-labelledby="home-four-ways">
        <h2 id="home-four-ways">{t("home.fourWays")}</h2>
        <ul className="tile-grid">
          {TILES.map(({ target, icon: Icon, titleKey, bodyKey, actionKey }) => (
            <li key={target}>
              <a
                className="tile"
                href={localiseLink(target)}
                {...warm}
                onClick={(event) => followInApp(event, target)}
              >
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
    </div>
  );
}
