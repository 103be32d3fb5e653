import { beforeEach, describe, expect, it, vi } from "vitest";

const thrown = vi.fn();
vi.mock("canvas-confetti", () => ({ default: (options: unknown) => thrown(options) }));

const { appearanceStoreApi } = await import("./appearanceStore");
const { celebrateWinners } = await import("./confetti");

describe("confetti", () => {
  beforeEach(() => {
    thrown.mockClear();
    appearanceStoreApi().getState().setReduceMotion(false);
  });

  it.each([
    [1, { particleCount: 90, spread: 64 }],
    [3, { particleCount: 130, spread: 78 }],
  ])("%i winner(s) throw %o from 58 %% of the height", (count, sized) => {
    expect(celebrateWinners(count, ["#19D5FF"])).toBe(true);
    expect(thrown).toHaveBeenCalledWith({ ...sized, origin: { y: 0.58 }, colors: ["#19D5FF"] });
  });

  it("throws nothing when motion is reduced", () => {
    appearanceStoreApi().getState().setReduceMotion(true);
    expect(celebrateWinners(1, ["#19D5FF"])).toBe(false);
    expect(thrown).not.toHaveBeenCalled();
  });
});
