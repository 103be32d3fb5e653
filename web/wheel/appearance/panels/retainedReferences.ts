import { useWheelLibrary } from "../../store";
import { appearanceStoreApi } from "../appearanceStore";

/** Every page background and centre logo in use, so pruning never takes one of them. */
export function retainedBackgroundReferences(): string[] {
  const out: string[] = [];
  for (const wheel of useWheelLibrary.getState().wheels) {
    const background = wheel.settings.pageBackground?.imageUrl;
    if (background) out.push(background);
    if (wheel.settings.centerLogoUrl) out.push(wheel.settings.centerLogoUrl);
  }
  const appearance = appearanceStoreApi().getState().pageBackground.imageUrl;
  if (appearance) out.push(appearance);
  return out;
}
