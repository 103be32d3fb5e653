import { t } from "../../base";
import { showToast } from "../../ui";
import { activeWheel, multiSpinQueue, spinActiveWheel, useWheelLibrary } from "../store";

/** The shown wheels of multi view: the first six enabled ones, else the active wheel alone. */
export function multiViewWheelIds(): string[] {
  const state = useWheelLibrary.getState();
  const enabled = state.wheels.filter((w) => w.enabled).slice(0, 6);
  if (enabled.length > 0) return enabled.map((w) => w.id);
  const active = activeWheel(state);
  return active ? [active.id] : [];
}

/** The Spin action of the studio: the active wheel, or every shown wheel in multi view. */
export async function spinFromStudio(): Promise<void> {
  try {
    if (useWheelLibrary.getState().multiView) {
      await multiSpinQueue.spinAll(multiViewWheelIds());
      return;
    }
    await spinActiveWheel();
  } catch (error) {
    console.error(error);
    showToast(t("studio.spinFailed"), "error");
  }
}

/** A hub tap or flick on one wheel of multi view spins that wheel alone and selects it. */
export function spinOneInMultiView(wheelId: string): void {
  const store = useWheelLibrary.getState();
  if (!store.isSpinning) store.selectWheel(wheelId);
  void multiSpinQueue.request(wheelId);
}
