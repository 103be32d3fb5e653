import { beforeEach, describe, expect, test } from "vitest";
import { verifyDraw } from "../../engine";
import { writeBackup, writeEntriesCsv, writeEntriesText } from "../../library";
import { useToasts } from "../../ui";
import type { Wheel } from "../documents";
import { registerWheelAnimator, spinActiveWheel, useWheelLibrary } from "../store";
import { importIntoLibrary, importIntoWheel } from "./fileActions";

const lastToast = () => useToasts.getState().toasts.at(-1)?.message;
const file = (text: string | Uint8Array, name: string, type = "") =>
  new File([text as BlobPart], name, { type });
const store = () => useWheelLibrary.getState();
const byId = (id: string) => store().wheels.find((w) => w.id === id) as Wheel;

/** A weighted wheel with a colour and an off entry, spun twice so it has receipts. */
async function spunWheel(): Promise<Wheel> {
  const wheel = store().createWheel("Quiz", ["Ann", "Bo", "Cy", "Di"]);
  const [a, b, , d] = wheel.entries;
  store().updateSettings(wheel.id, { weightedEntries: true });
  store().updateEntryWeight(wheel.id, a!.id, 2.5);
  store().updateEntryColor(wheel.id, b!.id, "#ff0000");
  store().toggleEntryEnabled(wheel.id, d!.id);
  const stop = registerWheelAnimator(wheel.id, { spin: (target) => Promise.resolve(target.text) });
  await spinActiveWheel();
  await spinActiveWheel();
  stop();
  return byId(wheel.id);
}

beforeEach(() => {
  store().replaceAll({});
  useToasts.setState({ toasts: [] });
});

describe("backups", () => {
  test("round trip: new ids and title, same entries, receipts that still check", async () => {
    const original = await spunWheel();
    const before = store().wheels.map((w) => w.id);
    const added = await importIntoLibrary(file(writeBackup([original], "now"), "backup.json"));
    expect(lastToast()).toBe("Wheels imported");
    expect(added).toHaveLength(1);
    const copy = added[0] as Wheel;
    expect(store().wheels.map((w) => w.id)).toEqual([...before, copy.id]);
    expect(store().activeWheelId).toBe(copy.id);
    expect(copy.id).not.toBe(original.id);
    expect(copy.title).toBe("Quiz 2");
    expect(copy.cloudId).toBeUndefined();
    expect(copy.entries).toEqual(original.entries);
    expect(copy.history).toHaveLength(2);
    for (const h of copy.history) {
      expect(h.wheelId).toBe(copy.id);
      expect(verifyDraw(h.record!, h.recordInputs!).valid).toBe(true);
    }
    expect(byId(original.id)).toEqual(original);
  });

  test("a backup whose receipt was edited imports, and its check fails", async () => {
    const original = await spunWheel();
    const raw = JSON.parse(writeBackup([original], "now"));
    const record = raw.wheels[0].history[0].record;
    record.witness = record.witness.replace(/^./, (c: string) => (c === "0" ? "1" : "0"));
    const [copy] = await importIntoLibrary(file(JSON.stringify(raw), "edited.json"));
    expect(copy?.history).toHaveLength(2);
    const [edited, untouched] = copy!.history;
    expect(verifyDraw(edited!.record!, edited!.recordInputs!).valid).toBe(false);
    expect(verifyDraw(untouched!.record!, untouched!.recordInputs!).valid).toBe(true);
  });

  test.each([
    ["{ not json", "Could not read that JSON file"],
    ['{"wheels": []}', "That file does not look like a Turnaki backup"],
    [
      '{"wheels": [{"id": "a", "title": "No entries"}]}',
      "That file does not look like a Turnaki backup",
    ],
  ])("%j is refused with its message and changes nothing", async (text, message) => {
    const before = store().wheels;
    expect(await importIntoLibrary(file(text, "b.json"))).toEqual([]);
    expect(lastToast()).toBe(message);
    expect(store().wheels).toBe(before);
  });

  test("a backup of 100,000 entries imports as one wheel", async () => {
    const entries = Array.from({ length: 100_000 }, (_, i) => ({ id: `e${i}`, text: `Name ${i}` }));
    const [copy] = await importIntoLibrary(
      file(
        JSON.stringify({ version: 1, wheels: [{ id: "w", title: "Big", entries }] }),
        "big.json",
      ),
    );
    expect(copy?.entries).toHaveLength(100_000);
  });
});

describe("entry lists into the library", () => {
  test("an entries CSV of two wheels comes back as two wheels with their entries", async () => {
    const original = await spunWheel();
    const pets = store().createWheel("Pets", ["Cat", "Dog"]);
    const added = await importIntoLibrary(file(writeEntriesCsv([original, pets]), "lists.csv"));
    expect(added.map((w) => w.title)).toEqual(["Quiz 2", "Pets 2"]);
    const [quiz, pets2] = added as [Wheel, Wheel];
    const shape = (w: Wheel) => w.entries.map((e) => [e.text, e.weight, e.enabled, e.color]);
    expect(shape(quiz)).toEqual(shape(original));
    expect(quiz.settings.weightedEntries).toBe(true);
    expect(pets2.settings.weightedEntries).toBe(false);
    expect(store().activeWheelId).toBe(quiz.id);
    expect(lastToast()).toBe("6 entries imported");
  });

  test("a text file without headings is one wheel named after the file", async () => {
    const [wheel] = await importIntoLibrary(file("Ann\nBo\n", "Friday quiz.txt"));
    expect(wheel?.title).toBe("Friday quiz");
    const two = await importIntoLibrary(
      file(writeEntriesText([byId(wheel!.id)]) + "\n# B\nx", "t.txt"),
    );
    expect(two.map((w) => w.title)).toEqual(["Friday quiz 2", "B"]);
  });

  test.each([
    ["empty.csv", ",,\n\n", "That file did not contain any entries"],
    ["broken.txt", new Uint8Array([0x41, 0xff, 0xfe]), "Could not import that file"],
  ])("%s is refused with its message", async (name, content, message) => {
    const before = store().wheels;
    expect(await importIntoLibrary(file(content, name))).toEqual([]);
    expect(lastToast()).toBe(message);
    expect(store().wheels).toBe(before);
  });
});

describe("importing into the open wheel", () => {
  test("takes every entry text of a CSV, drops duplicates when they are off", async () => {
    const wheel = store().createWheel("W", ["Ann"]);
    store().updateSettings(wheel.id, { allowDuplicates: false });
    const csv =
      "wheel,entry,weight,enabled,color\nA,ann,5,false,#fff\nB,Bo,1,true,\nB,Cy,1,true,\n";
    expect(await importIntoWheel(wheel.id, file(csv, "x.csv"))).toBe(2);
    expect(byId(wheel.id).entries.map((e) => [e.text, e.weight, e.enabled])).toEqual([
      ["Ann", 1, true],
      ["Bo", 1, true],
      ["Cy", 1, true],
    ]);
    expect(lastToast()).toBe("2 entries imported");
  });

  test("a large text file's entries take the identifiers the reader made, one each", async () => {
    const wheel = store().createWheel("W", ["Ann"]);
    const lines = Array.from({ length: 25_003 }, (_, i) => `Name ${i}`);
    expect(await importIntoWheel(wheel.id, file(lines.join("\n"), "names.txt"))).toBe(25_003);
    const entries = byId(wheel.id).entries;
    expect(entries.map((e) => e.text)).toEqual(["Ann", ...lines]);
    expect(entries.map((e) => e.sortOrder)).toEqual(entries.map((_, i) => i));
    const ids = entries.map((e) => e.id);
    expect(new Set(ids).size).toBe(ids.length);
    for (const id of ids)
      expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  test("a file that is not a spreadsheet is refused and the wheel is unchanged", async () => {
    const wheel = store().createWheel("W", ["Ann"]);
    expect(await importIntoWheel(wheel.id, file("PK not really", "bomb.xlsx"))).toBe(0);
    expect(lastToast()).toBe("Could not import that file");
    expect(byId(wheel.id)).toEqual(wheel);
  });
});
