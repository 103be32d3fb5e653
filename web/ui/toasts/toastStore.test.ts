import { afterEach, describe, expect, it, vi } from "vitest";
import { showToast, useToasts } from "./toastStore";

describe("toasts", () => {
  afterEach(() => {
    vi.useRealTimers();
    useToasts.setState({ toasts: [] });
  });

  it("disappear after their duration and can be dismissed early", () => {
    vi.useFakeTimers();
    const first = showToast("Saved", "success", 1000);
    showToast("Kept", "info", 0);
    expect(useToasts.getState().toasts.map((x) => x.message)).toEqual(["Saved", "Kept"]);
    vi.advanceTimersByTime(1000);
    expect(useToasts.getState().toasts.map((x) => x.message)).toEqual(["Kept"]);
    useToasts.getState().dismiss(first);
    const kept = useToasts.getState().toasts[0];
    expect(kept?.message).toBe("Kept");
    useToasts.getState().dismiss(kept!.id);
    expect(useToasts.getState().toasts).toEqual([]);
  });
});
