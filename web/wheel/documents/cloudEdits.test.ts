import { describe, expect, it } from "vitest";
import {
  importCloudWheels,
  pruneStarterWheels,
  resolveWheelConflict,
  type CloudWheelImport,
} from "./cloudEdits";
import { newWheel } from "./normalise";
import type { Wheel } from "./types";

const NOW = "2026-05-01T12:00:00.000Z";
const OLD = "2026-04-01T00:00:00.000Z";
const SYNCED = "2026-04-02T00:00:00.000Z";
const EDITED = "2026-04-03T00:00:00.000Z";

function wheel(id: string, title: string, texts: string[], extra: Partial<Wheel> = {}): Wheel {
  return { ...newWheel(title, texts), id, createdAt: OLD, updatedAt: OLD, ...extra };
}
const linked = (extra: Partial<Wheel> = {}) =>
  wheel("w1", "Class", ["Amy"], {
    cloudId: "c1",
    updatedAt: SYNCED,
    cloudSyncedAt: SYNCED,
    cloudUpdatedAt: "2026-04-02T00:00:01.000Z",
    ...extra,
  });
const item = (
  cloudUpdatedAt: string,
  texts = ["Amy", "Ben"],
  cloudId = "c1",
): CloudWheelImport => ({
  config: { id: "elsewhere", title: "Class", entries: texts.map((text) => ({ text })) },
  cloudId,
  cloudUpdatedAt,
});
const texts = (w: Wheel | undefined) => w?.entries.map((e) => e.text).join(",");

describe("importCloudWheels", () => {
  it.each<[string, Wheel, CloudWheelImport, string | undefined]>([
    ["a clean linked wheel takes newer cloud content", linked(), item(NOW), "Amy,Ben"],
    [
      "a linked wheel edited since its last send stays",
      linked({ updatedAt: EDITED }),
      item(NOW),
      undefined,
    ],
    ["a clean linked wheel stays when the cloud is not newer", linked(), item(OLD), undefined],
  ])("%s", (_name, local, incoming, result) => {
    const { list, results } = importCloudWheels(
      { wheels: [local], activeWheelId: local.id },
      [incoming],
      "Shared wheel",
      false,
      NOW,
    );
    expect(texts(results[0])).toBe(result);
    if (result === undefined) return expect(list).toBeUndefined();
    // Replaced in place: its id, creation time and link stay, stamped clean now.
    expect(list?.wheels).toHaveLength(1);
    expect(results[0]).toMatchObject({
      id: "w1",
      createdAt: OLD,
      cloudSyncedAt: NOW,
      updatedAt: NOW,
    });
  });

  it("adds an unlinked item as a new wheel with a unique title, leaving the active wheel", () => {
    const mine = wheel("w1", "Class", ["Amy"], { updatedAt: EDITED });
    const starter = wheel("s", "Class 2", []);
    const { list, results } = importCloudWheels(
      { wheels: [mine, starter], activeWheelId: "w1" },
      [item(NOW, ["Cal"], "c9")],
      "Shared wheel",
      false,
      NOW,
    );
    // The untouched starter gives up its title: it is pruned once something is linked.
    expect(results[0]).toMatchObject({ title: "Class 2", cloudId: "c9", cloudSyncedAt: NOW });
    expect(results[0]?.id).not.toBe("elsewhere");
    expect(list?.activeWheelId).toBe("w1");
  });
});

describe("resolveWheelConflict", () => {
  it("keeps this device's wheel as an unlinked conflicted copy and takes the cloud's content", () => {
    const local = linked({ updatedAt: EDITED, entries: newWheel("x", ["Dee"]).entries });
    const wheels = resolveWheelConflict([local], "w1", item(NOW).config, NOW, NOW)!;
    expect(wheels.map((w) => [w.title, texts(w), w.cloudId])).toEqual([
      ["Class", "Amy,Ben", "c1"],
      ["Class (conflicted copy)", "Dee", undefined],
    ]);
    expect(wheels[0]).toMatchObject({ id: "w1", cloudUpdatedAt: NOW, cloudSyncedAt: NOW });
  });

  it.each([
    ["the cloud content is not a wheel", { title: 3 }, "w1"],
    ["the wheel is gone", item(NOW).config, "w2"],
  ])("changes nothing when %s", (_name, config, id) => {
    expect(resolveWheelConflict([linked()], id, config, NOW, NOW)).toBeUndefined();
  });
});

it("prunes untouched starters only once something is linked", () => {
  const starter = wheel("s", "New wheel", []);
  const kept = linked();
  expect(pruneStarterWheels({ wheels: [starter], activeWheelId: "s" })).toBeUndefined();
  expect(pruneStarterWheels({ wheels: [starter, kept], activeWheelId: "s" })).toEqual({
    wheels: [kept],
    activeWheelId: "w1",
  });
});
