import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { CsvTooLargeError, detectDelimiter, parseCsv, readCsv } from "./csv";
import {
  GoogleSheetsImportError,
  columnAValues,
  googleSheetsCsvAddress,
  importGoogleSheet,
} from "./googleSheets";

describe("CSV reading", () => {
  it.each([
    ["two semicolons, no comma", "a;b;c\n1;2;3", ";"],
    ["two of each splits at commas", "a;b,c;d,e", ","],
    ["separators inside quotes do not count", '"a;b;c",d\n', ","],
    ["only the first line counts", "a,b\n1;2;3;4", ","],
  ])("%s", (_name, text, expected) => {
    expect(detectDelimiter(text)).toBe(expected);
  });

  it.each([
    [
      "a quoted line break stays in its cell",
      '"a\nb",c\nd,e',
      [
        ["a\nb", "c"],
        ["d", "e"],
      ],
    ],
    [
      "CR LF ends a row, the CR is dropped",
      "a,b\r\nc,d\r\n",
      [
        ["a", "b"],
        ["c", "d"],
      ],
    ],
    ["doubled quotes inside quotes", '"say ""hi""",x', [['say "hi"', "x"]]],
    ["a quote opens a stretch mid-cell", 'ab"c,d"e,f', [["abc,de", "f"]]],
    ["a leading byte order mark is dropped", "\ufeffa,b", [["a", "b"]]],
    ["a blank last row is dropped", "a\nb\n  ", [["a"], ["b"]]],
    ["an empty text is one empty row", "", [[""]]],
  ] as const)("%s", (_name, text, rows) => {
    expect(parseCsv(text, ",")).toEqual(rows);
  });

  it("refuses more columns or rows than allowed", () => {
    expect(() => readCsv(",".repeat(2000), { maxColumns: 1000 })).toThrow(CsvTooLargeError);
    expect(() => readCsv("a\n".repeat(20), { maxRows: 10 })).toThrow(CsvTooLargeError);
  });
});

describe("Google Sheets links", () => {
  const id = "1AbCdEfGhIjKlMnOpQrStUvWxYz_-12345";
  it.each([
    [
      `https://docs.google.com/spreadsheets/d/${id}/edit#gid=42`,
      `https://docs.google.com/spreadsheets/d/${id}/export?format=csv&gid=42`,
    ],
    [
      `https://docs.google.com/spreadsheets/d/${id}/edit?usp=sharing`,
      `https://docs.google.com/spreadsheets/d/${id}/export?format=csv`,
    ],
    [
      `https://docs.google.com/spreadsheets/d/e/2PACX-${id}/pubhtml?gid=7`,
      `https://docs.google.com/spreadsheets/d/e/2PACX-${id}/pub?output=csv&single=true&gid=7`,
    ],
    [id, `https://docs.google.com/spreadsheets/d/${id}/export?format=csv`],
    ["https://example.com/x?output=CSV", "https://example.com/x?output=CSV"],
  ])("%s", (link, address) => {
    expect(googleSheetsCsvAddress(link)).toBe(address);
  });
  it.each(["", "  ", "https://example.com/doc", "short-token"])("refuses %j", (link) => {
    expect(() => googleSheetsCsvAddress(link)).toThrow(GoogleSheetsImportError);
  });
  it("takes column A, folds breaks and drops a header word", () => {
    expect(columnAValues('Names,x\nAmy,1\n"Ben\n  Bo",2\n,3\n')).toEqual(["Amy", "Ben Bo"]);
    expect(columnAValues("Names")).toEqual(["Names"]);
  });
});

describe("Google Sheets import against a loopback server", () => {
  let server: Server;
  let base = "";
  // The export host is replaced by the loopback server through a fetch that rewrites the address.
  const answers: Record<string, { status: number; type: string; body: string }> = {};
  beforeAll(async () => {
    server = createServer((req, res) => {
      const key = req.url?.startsWith("/api/sheets")
        ? `proxy:${new URL(req.url, "http://x").searchParams.get("url")}`
        : `direct:${req.url}`;
      const answer = answers[key] ?? { status: 404, type: "text/plain", body: "" };
      res.writeHead(answer.status, { "content-type": answer.type });
      res.end(answer.body);
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

  const sheetId = "Z".repeat(24);
  const exportPath = `/spreadsheets/d/${sheetId}/export?format=csv`;
  const fetchVia =
    (origin: string): typeof fetch =>
    (input, init) =>
      fetch(String(input).replace("https://docs.google.com", origin), init);

  it.each([
    [
      "the direct export",
      { [`direct:${exportPath}`]: { status: 200, type: "text/csv", body: "Name\nAmy\nBen" } },
      ["Amy", "Ben"],
    ],
    [
      "the proxy when the export is refused",
      {
        [`proxy:https://docs.google.com${exportPath}`]: {
          status: 200,
          type: "text/csv",
          body: "Cal",
        },
      },
      ["Cal"],
    ],
  ] as const)("reads %s", async (_name, set, values) => {
    for (const k of Object.keys(answers)) delete answers[k];
    Object.assign(answers, set);
    await expect(
      importGoogleSheet(sheetId, { fetch: fetchVia(base), apiBase: base }),
    ).resolves.toEqual(values);
  });

  it.each([
    ["403 from the proxy", 403, "text/plain", "private"],
    ["413 from the proxy", 413, "text/plain", "too-large"],
    ["500 from the proxy", 500, "text/plain", "unreachable"],
    ["a page instead of CSV", 200, "text/html; charset=utf-8", "private"],
  ] as const)("%s", async (_name, status, type, code) => {
    for (const k of Object.keys(answers)) delete answers[k];
    answers[`proxy:https://docs.google.com${exportPath}`] = {
      status,
      type,
      body: "<!doctype html><p>app</p>",
    };
    const error = await importGoogleSheet(sheetId, { fetch: fetchVia(base), apiBase: base }).catch(
      (e: unknown) => e,
    );
    expect(error).toBeInstanceOf(GoogleSheetsImportError);
    expect((error as GoogleSheetsImportError).code).toBe(code);
  });

  it("a closed port is unreachable", async () => {
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, "127.0.0.1", resolve));
    const dead = `http://127.0.0.1:${(closed.address() as AddressInfo).port}`;
    await new Promise<void>((resolve) => closed.close(() => resolve()));
    const error = await importGoogleSheet(sheetId, { fetch: fetchVia(dead), apiBase: dead }).catch(
      (e: unknown) => e,
    );
    expect((error as GoogleSheetsImportError).code).toBe("unreachable");
  });
});
