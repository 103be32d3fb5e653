import { useEffect } from "react";
import { resolveBackgroundAsset } from "../../library";
import type { PageBackground } from "../documents";
import { activeWheel, useWheelLibrary } from "../store";
import { appearanceStoreApi, type AppearanceState } from "./appearanceStore";
import { applyColorBlindFilter } from "./colorBlind";
import { pageBackgroundStyle } from "./pageBackground";

const HIGH_CONTRAST_VARS: Readonly<Record<string, string>> = {
  "--tu-text": "#f8fafc",
  "--tu-text-muted": "#e2e8f0",
  "--tu-border": "#94a3b8",
  "--tu-control-border": "rgba(255, 255, 255, 0.45)",
};

const BACKGROUND_PROPS = [
  "background",
  "backgroundColor",
  "backgroundImage",
  "backgroundSize",
  "backgroundPosition",
  "backgroundRepeat",
] as const;

function applyFlags(state: AppearanceState): void {
  const root = document.documentElement;
  root.dataset.highContrast = String(state.highContrast);
  root.dataset.reduceMotion = String(state.reduceMotion);
  root.dataset.stageGlass = String(state.stageGlass);
  for (const [name, value] of Object.entries(HIGH_CONTRAST_VARS)) {
    if (state.highContrast) root.style.setProperty(name, value);
    else root.style.removeProperty(name);
  }
  applyColorBlindFilter(state.colorBlindMode);
}

let shownUrl: string | null = null;
let backgroundGeneration = 0;

/** Paints the page: the active wheel's own background when it has one, else the appearance one. */
async function applyBackground(background: PageBackground): Promise<void> {
  const generation = ++backgroundGeneration;
  const display =
    background.type === "image" && background.imageUrl
      ? await resolveBackgroundAsset(background.imageUrl)
      : null;
  if (generation !== backgroundGeneration) {
    if (display?.startsWith("blob:")) URL.revokeObjectURL(display);
    return;
  }
  if (shownUrl?.startsWith("blob:")) URL.revokeObjectURL(shownUrl);
  shownUrl = display;
  const style = pageBackgroundStyle(background, display);
  // Clear first: emptying a longhand after the shorthand would undo part of it.
  for (const prop of BACKGROUND_PROPS) document.body.style[prop] = "";
  for (const prop of BACKGROUND_PROPS) if (style[prop]) document.body.style[prop] = style[prop];
}

function clearAppearance(): void {
  backgroundGeneration++;
  for (const prop of BACKGROUND_PROPS) document.body.style[prop] = "";
  if (shownUrl?.startsWith("blob:")) URL.revokeObjectURL(shownUrl);
  shownUrl = null;
  applyColorBlindFilter("none");
  const root = document.documentElement;
  for (const name of Object.keys(HIGH_CONTRAST_VARS)) root.style.removeProperty(name);
  delete root.dataset.highContrast;
}

/** Applies the appearance preferences to the page while the studio is on screen. */
export function useAppearanceEffects(): void {
  useEffect(() => {
    const store = appearanceStoreApi();
    const backgroundNow = () =>
      activeWheel(useWheelLibrary.getState())?.settings.pageBackground ??
      store.getState().pageBackground;
    let background = backgroundNow();
    applyFlags(store.getState());
    void applyBackground(background);
    const follow = () => {
      const next = backgroundNow();
      if (next !== background) {
        background = next;
        void applyBackground(next);
      }
    };
    const stopStore = store.subscribe((state) => {
      applyFlags(state);
      follow();
    });
    const stopWheels = useWheelLibrary.subscribe(follow);
    return () => {
      stopStore();
      stopWheels();
      clearAppearance();
    };
  }, []);
}
