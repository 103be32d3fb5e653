import { useState, type DragEvent, type ReactNode } from "react";
import { ChevronDown, ChevronUp, Eye, EyeOff, GripVertical } from "lucide-react";
import { useI18n } from "../../base";
import { AccessibilitySection, BackgroundSection, SoundSection } from "../appearance";
import type { Wheel } from "../documents";
import {
  dropSection,
  loadPanelLayout,
  moveSection,
  savePanelLayout,
  setSectionHidden,
  type PanelLayout,
  type SectionId,
} from "./panelLayout";
import { BroadcastSection } from "./sections/BroadcastSection";
import { FolderSection } from "./sections/FolderSection";
import { HistorySection } from "./sections/HistorySection";
import { LookSection } from "./sections/LookSection";
import { PalettesSection } from "./sections/PalettesSection";
import { PresetsSection } from "./sections/PresetsSection";
import { WheelSection } from "./sections/WheelSection";

const TITLE_KEYS: Readonly<Record<SectionId, string>> = {
  palettes: "settings.section.palettes",
  wheel: "settings.section.wheel",
  appearance: "settings.section.appearance",
  background: "settings.pageBackground",
  sound: "settings.soundPack",
  accessibility: "settings.highContrast",
  broadcast: "settings.section.broadcast",
  presets: "settings.section.presets",
  history: "history.title",
  folder: "settings.folder",
};

/** The body of each section. */
function sectionBody(id: SectionId, wheel: Wheel): ReactNode {
  switch (id) {
    case "palettes":
      return <PalettesSection wheel={wheel} />;
    case "wheel":
      return <WheelSection wheel={wheel} />;
    case "appearance":
      return <LookSection wheel={wheel} />;
    case "background":
      return <BackgroundSection />;
    case "sound":
      return <SoundSection wheel={wheel} />;
    case "accessibility":
      return <AccessibilitySection />;
    case "broadcast":
      return <BroadcastSection />;
    case "presets":
      return <PresetsSection />;
    case "history":
      return <HistorySection wheel={wheel} />;
    case "folder":
      return <FolderSection wheel={wheel} />;
  }
}

/** How the wheel behaves and looks, in sections the user can reorder and hide. */
export function SettingsPanel({ wheel }: { readonly wheel: Wheel }) {
  const { t } = useI18n();
  const [layout, setLayout] = useState<PanelLayout>(loadPanelLayout);
  const [dragged, setDragged] = useState<SectionId | null>(null);
  const change = (next: PanelLayout) => {
    if (next === layout) return;
    setLayout(next);
    savePanelLayout(next);
  };
  const visible = layout.order.filter((id) => !layout.hidden.includes(id));
  const hidden = layout.order.filter((id) => layout.hidden.includes(id));

  const onDrop = (event: DragEvent<HTMLElement>, target: SectionId) => {
    event.preventDefault();
    if (!dragged) return;
    const rect = event.currentTarget.getBoundingClientRect();
    change(dropSection(layout, dragged, target, event.clientY > rect.top + rect.height / 2));
    setDragged(null);
  };

  return (
    <aside className="settings-panel" aria-label={t("settings.title")} data-testid="settings-panel">
      {visible.map((id, index) => {
        const title = t(TITLE_KEYS[id]);
        return (
          <section
            key={id}
            className={`studio-card settings-section${dragged === id ? " settings-section--dragging" : ""}`}
            data-section={id}
            aria-label={title}
            onDragOver={(e) => {
              if (dragged) e.preventDefault();
            }}
            onDrop={(e) => onDrop(e, id)}
          >
            <header className="settings-section__header">
              <span
                className="settings-section__grip"
                draggable
                aria-hidden="true"
                onDragStart={(e) => {
                  e.dataTransfer.effectAllowed = "move";
                  e.dataTransfer.setData("text/plain", id);
                  setDragged(id);
                }}
                onDragEnd={() => setDragged(null)}
              >
                <GripVertical size={15} />
              </span>
              <h2 className="studio-card__title">{title}</h2>
              <span className="settings-section__tools">
                <button
                  type="button"
                  className="icon-button"
                  aria-label={t("settings.moveUp", { section: title })}
                  disabled={index === 0}
                  onClick={() => change(moveSection(layout, id, -1))}
                >
                  <ChevronUp aria-hidden="true" size={16} />
                </button>
                <button
                  type="button"
                  className="icon-button"
                  aria-label={t("settings.moveDown", { section: title })}
                  disabled={index === visible.length - 1}
                  onClick={() => change(moveSection(layout, id, 1))}
                >
                  <ChevronDown aria-hidden="true" size={16} />
                </button>
                <button
                  type="button"
                  className="icon-button"
                  aria-label={t("settings.hideSection", { section: title })}
                  onClick={() => change(setSectionHidden(layout, id, true))}
                >
                  <EyeOff aria-hidden="true" size={16} />
                </button>
              </span>
            </header>
            {sectionBody(id, wheel)}
          </section>
        );
      })}
      {hidden.length > 0 && (
        <div className="settings-hidden" data-testid="hidden-sections">
          <span className="studio-muted">{t("settings.hiddenSections")}</span>
          {hidden.map((id) => (
            <button
              key={id}
              type="button"
              className="studio-button studio-button--quiet"
              onClick={() => change(setSectionHidden(layout, id, false))}
            >
              <Eye aria-hidden="true" size={15} />
              {t(TITLE_KEYS[id])}
            </button>
          ))}
        </div>
      )}
    </aside>
  );
}
