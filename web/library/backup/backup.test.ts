import { describe, expect, test } from "vitest";
import { readEntriesCsv, readCsvRows, writeEntriesCsv } from "./entriesCsv";
import { readEntriesText, writeEntriesText } from "./entriesText";
import { readBackup, writeBackup } from "./backupFile";
import { exportFileName } from "./fileNames";
import { parseFileBytes } from "./parseFile";
import { cellText } from "./spreadsheetValues";
import { checkZipArchive, ZipGuardError } from "./zipGuard";

const on = (text: string, weight = 1) => ({ text, weight, enabled: true });

describe("entries CSV rows", () => {
  test.each([
    ["a,b\nc", [["a", "b"], ["c"]]],
    ["\uFEFFa\r\nb\rc", [["a"], ["b"], ["c"]]],
    ['  "x, y"  ,z', [["x, y  ", "z"]]],
    ['"say ""hi"""', [['say "hi"']]],
    ['a"b",c', [['a"b"', "c"]]],
    ['"line\nbreak",2', [["line\nbreak", "2"]]],
    ["a,\n", [["a", ""]]],
    ['"open', [["open"]]],
  ])("%j reads as %j", (source, rows) => {
    expect(readCsvRows(source)).toEqual(rows);
  });
});

describe("entries CSV lists", () => {
  test("with the header, rows group by wheel with weight, state and colour", () => {
    const csv =
      "Wheel, Entry ,WEIGHT,Enabled,Colour\n" +
      "Quiz,Ann,2.5,true,#ff0000\n" +
      "Quiz,,3,true,\n" +
      " Pets ,Cat,-1,OFF,red\n" +
      "Quiz,Bo,x,No,#abc\n" +
      ",Loose,0,1,\n";
    expect(readEntriesCsv(csv)).toEqual([
      {
        title: "Quiz",
        entries: [
          { text: "Ann", weight: 2.5, enabled: true, color: "#ff0000" },
          { text: "Bo", weight: 1, enabled: false, color: "#abc" },
        ],
      },
      { title: "Pets", entries: [{ text: "Cat", weight: 1, enabled: false }] },
      { title: "", entries: [on("Loose")] },
    ]);
  });

  test("without the header every non-empty cell is an entry of one untitled list", () => {
    expect(readEntriesCsv("wheel,entry\n Ann , ,Bo\n\n")).toEqual([
      { title: "", entries: [on("wheel"), on("entry"), on("Ann"), on("Bo")] },
    ]);
    expect(readEntriesCsv(",,\n")).toEqual([]);
  });

  test("written and read back, two wheels keep titles, weights, states and colours", () => {
    const wheels = [
      {
        title: "Quiz, round 1",
        entries: [
          { text: ' "Ann" ', weight: 2, enabled: true, color: "#19D5FF" },
          { text: "Bo\nBo", weight: 0.5, enabled: false },
        ],
      },
      { title: "Pets", entries: [on("Cat")] },
    ];
    const csv = writeEntriesCsv(wheels);
    expect(csv.split("\r\n")[0]).toBe("wheel,entry,weight,enabled,color");
    expect(csv).toContain('"Quiz, round 1"," ""Ann"" ",2,true,#19D5FF\r\n');
    expect(csv.endsWith("\r\n")).toBe(true);
    expect(readEntriesCsv(csv)).toEqual([
      {
        title: "Quiz, round 1",
        entries: [
          { text: ' "Ann" ', weight: 2, enabled: true, color: "#19D5FF" },
          { text: "Bo\nBo", weight: 0.5, enabled: false },
        ],
      },
      { title: "Pets", entries: [on("Cat")] },
    ]);
  });
});

describe("text lists", () => {
  test.each([
    ["Ann\r\n  Bo \n\n", [{ title: "", entries: [on("Ann"), on("Bo")] }]],
    [
      "# Quiz\nAnn\n#  Empty \n# Pets\nCat\n",
      [
        { title: "Quiz", entries: [on("Ann")] },
        { title: "Pets", entries: [on("Cat")] },
      ],
    ],
    [
      "Ann\n# Not a heading here\n",
      [{ title: "", entries: [on("Ann"), on("# Not a heading here")] }],
    ],
    ["#hashtag\nAnn", [{ title: "", entries: [on("#hashtag"), on("Ann")] }]],
    ["\n \n", []],
  ])("%j reads as %j", (source, lists) => {
    expect(readEntriesText(source)).toEqual(lists);
  });

  test("written with headings and an empty line between wheels, read back the same", () => {
    const wheels = [
      { title: "Quiz", entries: [on("Ann"), on("Bo")] },
      { title: "Pets", entries: [on("Cat")] },
    ];
    const text = writeEntriesText(wheels);
    expect(text).toBe("# Quiz\nAnn\nBo\n\n# Pets\nCat\n");
    expect(readEntriesText(text)).toEqual(wheels);
  });
});

describe("backup file", () => {
  const isWheel = (w: unknown) => typeof (w as { id?: unknown }).id === "string";

  test("is indented JSON with version, time and the wheels as given", () => {
    const text = writeBackup([{ id: "a", history: [] }], "2026-01-02T03:04:05.000Z");
    expect(text).toBe(
      JSON.stringify(
        { version: 1, exportedAt: "2026-01-02T03:04:05.000Z", wheels: [{ id: "a", history: [] }] },
        null,
        2,
      ),
    );
    expect(readBackup(text, isWheel)).toEqual({ ok: true, wheels: [{ id: "a", history: [] }] });
  });

  test.each([
    ["{", "unreadable"],
    ["[]", "not-a-backup"],
    ['{"wheels":[]}', "not-a-backup"],
    ['{"wheels":[{"title":"no id"}]}', "not-a-backup"],
  ])("%j is refused as %s", (text, reason) => {
    expect(readBackup(text, isWheel)).toEqual({ ok: false, reason });
  });

  test("skips the wheels that fail the check", () => {
    expect(readBackup('{"wheels":[{"id":"a"},{"x":1}]}', isWheel)).toEqual({
      ok: true,
      wheels: [{ id: "a" }],
    });
  });
});

describe("reading files", () => {
  const bytes = (text: string) => new TextEncoder().encode(text).buffer as ArrayBuffer;

  test("invalid UTF-8 is unreadable, not half-read", () => {
    const broken = new Uint8Array([0x41, 0x0a, 0xc3, 0x28, 0x0a]).buffer;
    expect(parseFileBytes({ kind: "text", bytes: broken })).toEqual({
      ok: false,
      code: "unreadable",
    });
  });

  test("a CSV of a million cells is refused as too many entries", () => {
    const wide = Array.from({ length: 1_000_000 }, () => "a").join(",");
    expect(parseFileBytes({ kind: "csv", bytes: bytes(wide) })).toEqual({
      ok: false,
      code: "too-many",
    });
  });

  test("JSON that does not parse is unreadable", () => {
    expect(parseFileBytes({ kind: "json", bytes: bytes("{nope") })).toEqual({
      ok: false,
      code: "unreadable",
    });
  });
});

describe("export file names", () => {
  const date = new Date(2026, 5, 11, 9, 5);
  test.each([
    ["Quiz", "Quiz 2026-06-11 09-05.csv"],
    ['a<b>c:d"e/f\\g|h?i*j\u0001', "a-b-c-d-e-f-g-h-i-j- 2026-06-11 09-05.csv"],
    ["  lots   of  space ..", "lots of space 2026-06-11 09-05.csv"],
    ["...", "Turnaki 2026-06-11 09-05.csv"],
  ])("%j gives %j", (title, name) => {
    expect(exportFileName(title, date, "csv")).toBe(name);
  });
});

describe("spreadsheet cells", () => {
  test.each([
    [new Date(Date.UTC(2026, 5, 11, 14, 30)), "2026-06-11"],
    [new Date(Number.NaN), ""],
    [{ richText: [{ text: " Ann" }, { text: "a " }] }, "Anna"],
    [{ formula: "A1", result: 42 }, "42"],
    [{ text: " link ", hyperlink: "https://x" }, "link"],
    [null, ""],
    [" Bo ", "Bo"],
  ])("%j reads as %j", (value, text) => {
    expect(cellText(value)).toBe(text);
  });
});

/** A one-member zip archive, stored or deflated, with the sizes it declares. */
async function zipOf(content: Uint8Array, declaredSize: number, deflate: boolean) {
  const data = deflate
    ? new Uint8Array(
        await new Response(
          new Blob([content as BlobPart])
            .stream()
            .pipeThrough(new CompressionStream("deflate-raw")),
        ).arrayBuffer(),
      )
    : content;
  const name = new TextEncoder().encode("a");
  const local = new Uint8Array(30 + name.length);
  const lv = new DataView(local.buffer);
  lv.setUint32(0, 0x04034b50, true);
  lv.setUint16(8, deflate ? 8 : 0, true);
  lv.setUint32(18, data.length, true);
  lv.setUint32(22, declaredSize, true);
  lv.setUint16(26, name.length, true);
  local.set(name, 30);
  const central = new Uint8Array(46 + name.length);
  const cv = new DataView(central.buffer);
  cv.setUint32(0, 0x02014b50, true);
  cv.setUint16(10, deflate ? 8 : 0, true);
  cv.setUint32(20, data.length, true);
  cv.setUint32(24, declaredSize, true);
  cv.setUint16(28, name.length, true);
  cv.setUint32(42, 0, true);
  central.set(name, 46);
  const end = new Uint8Array(22);
  const ev = new DataView(end.buffer);
  ev.setUint32(0, 0x06054b50, true);
  ev.setUint16(8, 1, true);
  ev.setUint16(10, 1, true);
  ev.setUint32(12, central.length, true);
  ev.setUint32(16, local.length + data.length, true);
  const out = new Uint8Array(local.length + data.length + central.length + end.length);
  out.set(local, 0);
  out.set(data, local.length);
  out.set(central, local.length + data.length);
  out.set(end, local.length + data.length + central.length);
  return out;
}

describe("zip guard", () => {
  const zeros = new Uint8Array(3 * 1024 * 1024);
  test("an honest small archive passes", async () => {
    await expect(checkZipArchive(await zipOf(zeros, zeros.length, true), 4 << 20)).resolves.toBe(
      undefined,
    );
  });
  test.each([
    ["declares more than the limit", zeros.length, 1 << 20],
    ["lies about its size and inflates past the limit", 10, 1 << 20],
  ])("a bomb that %s is refused", async (_what, declared, limit) => {
    await expect(checkZipArchive(await zipOf(zeros, declared, true), limit)).rejects.toBeInstanceOf(
      ZipGuardError,
    );
  });
  test("a file that is not an archive is refused", async () => {
    await expect(checkZipArchive(new TextEncoder().encode("plain text"))).rejects.toBeInstanceOf(
      ZipGuardError,
    );
  });
});
