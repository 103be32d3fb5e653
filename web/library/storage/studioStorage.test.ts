import { afterEach, describe, expect, it, vi } from "vitest";
import { QuotaStorage } from "../testing/storageDouble";

const location = { hostname: "127.0.0.1", protocol: "http:", pathname: "/", search: "", hash: "" };

/** A fresh copy of the storage modules on a page whose local storage is `storage`. */
async function page(storage: QuotaStorage | null) {
  vi.resetModules();
  vi.stubGlobal("window", storage ? { localStorage: storage, location } : { location });
  const events = await import("./storageEvents");
  const { startStudioStorage } = await import("./studioStorage");
  return { events, startStudioStorage };
}

afterEach(() => vi.unstubAllGlobals());

describe("studio storage start", () => {
  it("removes legacy keys, and reclaims once more at the first slimmed save only", async () => {
    const storage = new QuotaStorage();
    storage.setItem("turnaki:v9", "{}");
    storage.setItem("turnaki:theme", "dark");
    const { events, startStudioStorage } = await page(storage);
    startStudioStorage();
    expect(storage.getItem("turnaki:v9")).toBeNull();
    expect(storage.getItem("turnaki:theme")).toBe("dark");

    storage.setItem("turnaki:v10", "{}");
    events.emitStorageRecovered({ key: "turnaki:v12", reason: "slimmed" });
    expect(storage.getItem("turnaki:v10")).toBeNull();
    storage.setItem("turnaki:v10", "{}");
    events.emitStorageRecovered({ key: "turnaki:v12", reason: "slimmed" });
    expect(storage.getItem("turnaki:v10")).toBe("{}");
  });

  it("reports blocked storage once, as a failed save", async () => {
    const { events, startStudioStorage } = await page(null);
    const reports: unknown[] = [];
    events.onStorageError((report) => reports.push(report));
    startStudioStorage();
    startStudioStorage();
    expect(reports).toEqual([
      expect.objectContaining({
        operation: "set",
        error: expect.objectContaining({ name: "SecurityError" }),
      }),
    ]);
  });
});
