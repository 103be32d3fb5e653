import { expect, test } from "vitest";
import { readConflict, type ConflictReading } from "./ownWrites";

const T1 = "2026-03-01T10:00:01.000Z";
const T2 = "2026-03-01T10:00:02.000Z";
const T3 = "2026-03-01T10:00:03.000Z";
const T4 = "2026-03-01T10:00:04.000Z";
const wheel = (updatedAt: string, texts: string, id = "w1") => ({
  id,
  title: "Class",
  entries: texts.split(",").map((text) => ({ text })),
  updatedAt,
});
// What this device sends: the wheel as edited at T3, last sent successfully at T1.
const sent = { config: wheel(T3, "Amy,Ben,Cal"), updatedAt: T3, cloudSyncedAt: T1 };

test.each<[string, unknown, ConflictReading]>([
  [
    "the same content, its keys in another order",
    Object.fromEntries(Object.entries(wheel(T3, "Amy,Ben,Cal")).reverse()),
    "same",
  ],
  [
    "the version last sent (the stamp moved by archive and restore)",
    wheel(T1, "Amy"),
    "ours-earlier",
  ],
  [
    "a later version of this device's own, whose answer was lost",
    wheel(T2, "Amy,Ben"),
    "ours-earlier",
  ],
  ["another device's copy of the item (its own id)", wheel(T2, "Amy,Dee", "w9"), "theirs"],
  ["this id from before the last send", wheel("2026-03-01T09:00:00.000Z", "A"), "theirs"],
  ["this id, newer than what is sent (another window)", wheel(T4, "Amy,Eve"), "theirs"],
  ["content without a stamp", { id: "w1", title: "Class", entries: [] }, "theirs"],
  ["no object at all", null, "theirs"],
])("%s", (_name, remote, reading) => {
  expect(readConflict(sent, remote)).toBe(reading);
});

test.each<[string, unknown, ConflictReading]>([
  ["the same roster", { rosterText: "Amy\nBen", teamCount: 2, updatedAt: T3 }, "same"],
  // Without an id, any stamp may be another device's edit.
  [
    "the stamp last sent, the roster changed",
    { rosterText: "Cal", teamCount: 2, updatedAt: T1 },
    "theirs",
  ],
  ["a version between", { rosterText: "Cal\nDee", teamCount: 2, updatedAt: T2 }, "theirs"],
])("Teams: %s", (_name, remote, reading) => {
  const teams = { rosterText: "Amy\nBen", teamCount: 2, updatedAt: T3 };
  expect(readConflict({ config: teams, updatedAt: T3, cloudSyncedAt: T1 }, remote)).toBe(reading);
});
