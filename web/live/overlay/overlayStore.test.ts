import { afterEach, beforeEach, describe, expect, test } from "vitest";
import {
  registerWheelAnimator,
  useWheelLibrary,
  type Wheel,
  type WheelAnimator,
} from "../../wheel";
import { useOverlay } from "./overlayStore";

let landing: WheelAnimator["spin"] = (target) => Promise.resolve(target.text);
let unregister: () => void = () => undefined;

function activeWheelWith(texts: string[]): Wheel {
  const store = useWheelLibrary.getState();
  const wheel = store.createWheel("Stream", texts);
  unregister = registerWheelAnimator(wheel.id, { spin: (target) => landing(target) });
  return wheel;
}

const history = (id: string) =>
  useWheelLibrary.getState().wheels.find((w) => w.id === id)?.history ?? [];

beforeEach(() => {
  useWheelLibrary.getState().replaceAll({});
  useOverlay.setState({ hidden: false, transparent: false, winnerText: null, spinning: false });
  landing = (target) => Promise.resolve(target.text);
});
afterEach(() => unregister());

describe("overlay commands", () => {
  test("a spin command that comes by both paths spins once, even after the first spin ended", async () => {
    const wheel = activeWheelWith(["Ann", "Bo", "Cy"]);
    useOverlay.getState().apply({ type: "spin", at: 100 });
    await expect.poll(() => history(wheel.id).length).toBe(1);
    useOverlay.getState().apply({ type: "spin", at: 100 });
    useOverlay.getState().apply({ type: "spin", at: 101 });
    await expect.poll(() => useOverlay.getState().spinning).toBe(false);
    expect(history(wheel.id)).toHaveLength(2);
    expect(["Ann", "Bo", "Cy"]).toContain(useOverlay.getState().winnerText);
  });

  test("a spin that lands nowhere records nothing and keeps the winner shown before", async () => {
    const wheel = activeWheelWith(["Ann", "Bo"]);
    useOverlay.setState({ winnerText: "Earlier" });
    landing = () => Promise.resolve("");
    await useOverlay.getState().spin();
    expect(history(wheel.id)).toHaveLength(0);
    expect(useOverlay.getState().winnerText).toBe("Earlier");
  });

  test("a reset during a spin that lands nowhere stays a reset; hide and show keep the winner", async () => {
    activeWheelWith(["Ann", "Bo"]);
    useOverlay.setState({ winnerText: "Earlier" });
    let land: (text: string) => void = () => undefined;
    landing = () => new Promise((resolve) => (land = resolve));
    const spin = useOverlay.getState().spin();
    useOverlay.getState().apply({ type: "reset" });
    land("");
    await spin;
    expect(useOverlay.getState().winnerText).toBeNull();

    useOverlay.setState({ winnerText: "Ann" });
    useOverlay.getState().apply({ type: "hide" });
    useOverlay.getState().apply({ type: "hide" });
    expect(useOverlay.getState()).toMatchObject({ hidden: true, winnerText: "Ann" });
    useOverlay.getState().apply({ type: "show" });
    expect(useOverlay.getState()).toMatchObject({ hidden: false, winnerText: "Ann" });
  });

  test("one eligible entry never spins", async () => {
    const wheel = activeWheelWith(["Solo", "  "]);
    await useOverlay.getState().spin();
    expect(useOverlay.getState().spinning).toBe(false);
    expect(history(wheel.id)).toHaveLength(0);
  });
});
