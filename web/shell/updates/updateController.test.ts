import { describe, expect, test, vi } from "vitest";
import { UpdateController, type UpdatePage } from "./updateController";

/** A service-worker container double: enough of the interface for the controller. */
function fakePage(options: { controlled: boolean; hidden?: boolean }) {
  const listeners = new Map<string, () => void>();
  const container = {
    controller: options.controlled ? {} : null,
    addEventListener: (type: string, listener: () => void) => listeners.set(type, listener),
  } as unknown as ServiceWorkerContainer;
  const page = {
    container,
    isHidden: () => options.hidden ?? false,
    reload: vi.fn(),
    announce: vi.fn(),
    warn: vi.fn(),
  } satisfies UpdatePage;
  const changeController = () => listeners.get("controllerchange")?.();
  return { page, changeController };
}

describe("UpdateController", () => {
  test("a first install neither reloads nor announces", () => {
    const { page, changeController } = fakePage({ controlled: false });
    new UpdateController(page);
    changeController();
    expect(page.reload).not.toHaveBeenCalled();
    expect(page.announce).not.toHaveBeenCalled();
  });

  test("a new release on a visible page is offered, and Reload reloads once", () => {
    const { page, changeController } = fakePage({ controlled: true });
    const controller = new UpdateController(page);
    changeController();
    expect(page.announce).toHaveBeenCalledTimes(1);
    expect(page.reload).not.toHaveBeenCalled();
    controller.applyUpdate();
    controller.applyUpdate();
    expect(page.reload).toHaveBeenCalledTimes(1);
  });

  test("a new release on a hidden page reloads it at once", () => {
    const { page, changeController } = fakePage({ controlled: true, hidden: true });
    new UpdateController(page);
    changeController();
    expect(page.reload).toHaveBeenCalledTimes(1);
    expect(page.announce).not.toHaveBeenCalled();
  });

  test("a failed registration warns and changes nothing else", async () => {
    const { page } = fakePage({ controlled: false });
    Object.assign(page.container, { register: () => Promise.reject(new Error("blocked")) });
    await new UpdateController(page).register();
    expect(page.warn).toHaveBeenCalledWith(
      "Turnaki service worker registration failed.",
      expect.any(Error),
    );
    expect(page.reload).not.toHaveBeenCalled();
  });
});
