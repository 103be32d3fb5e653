import {
  Cherry,
  Disc3,
  House,
  LayoutTemplate,
  Library,
  Settings,
  Sparkles,
  Table2,
  UserRound,
  Users,
  type LucideIcon,
} from "lucide-react";
import { LanguagePicker } from "../../ui";
import { localiseLink, useI18n, useNavigation } from "../../base";
import { RAIL_ITEMS, type RailKey } from "./railItems";
import { isBuilt } from "./destinations";
import { BrandMark } from "./BrandMark";
import { AccountRailLink } from "./AccountRailLink";
import { useAssistantToggle } from "./assistantToggle";
import { railClick } from "./railClick";

const ICONS: Readonly<Record<RailKey, LucideIcon>> = {
  home: House,
  wheel: Disc3,
  slots: Cherry,
  sheet: Table2,
  teams: Users,
  templates: LayoutTemplate,
  library: Library,
  account: UserRound,
};

/** The navigation rail: left on wide screens, along the bottom on narrow ones. */
export function Rail({ current }: { readonly current: RailKey | undefined }) {
  const { t } = useI18n();
  const locked = useNavigation((state) => state.navLocked);
  const openSettings = useNavigation((state) => state.setSettingsOpen);
  const home = "/";
  const items = RAIL_ITEMS.filter((item) => isBuilt(item.target));
  const assistant = useAssistantToggle((state) => state.toggle);
  return (
    <nav className="rail" aria-label="Turnaki" data-tu-chrome="">
      <a
        className="rail-logo"
        href={localiseLink(home)}
        aria-label={`Turnaki — ${t("studio.home")}`}
        onClick={(event) => railClick(event, home, locked)}
      >
        <BrandMark size={40} />
      </a>
      <ul className="rail-items">
        {items.map((item) => {
          const Icon = ICONS[item.key];
          const isCurrent = item.key === current;
          return (
            <li key={item.key} className={`rail-item rail-${item.placement}`}>
              <a
                href={localiseLink(item.target)}
                aria-current={isCurrent ? "page" : undefined}
                aria-disabled={locked && !isCurrent ? true : undefined}
                data-rail-key={item.key}
                onClick={(event) => railClick(event, item.target, locked || isCurrent)}
              >
                <Icon aria-hidden="true" size={22} />
                <span>{t(item.labelKey)}</span>
              </a>
            </li>
          );
        })}
      </ul>
      <div className="rail-end">
        <AccountRailLink current={current === "account"} />
        {assistant && (
          <button
            type="button"
            className="rail-button"
            data-testid="rail-assistant"
            aria-pressed={assistant.open}
            onClick={assistant.toggle}
          >
            <Sparkles aria-hidden="true" size={22} />
            <span>Quillo</span>
          </button>
        )}
        <button
          type="button"
          className="rail-button"
          data-testid="rail-settings"
          onClick={() => openSettings(true)}
        >
          <Settings aria-hidden="true" size={22} />
          <span>{t("studio.settings")}</span>
        </button>
        <LanguagePicker />
      </div>
    </nav>
  );
}
