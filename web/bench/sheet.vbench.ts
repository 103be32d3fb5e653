// Spin Sheet: importing a 100,000-row CSV and a 20,000-row workbook, and allocating to 10,000
// participants. Goal: each under 2 s; parsing and building the sheet run in a worker in the app, so
// the page's own share (taking the built sheet across from the worker: a structured clone of the
// message, then rebuilding the rows from it) is listed apart and should stay under 100 ms.
import ExcelJS from "exceljs";
import { performance } from "node:perf_hooks";
import { test } from "vitest";
import { validateAllocationSettings } from "../tools/sheet/model/allocationSettings";
import { allocate } from "../tools/sheet/draws/allocation";
import { contentFromParsed, parseImportBytes } from "../tools/sheet/files/importFile";
import { packRows, unpackRows } from "../tools/sheet/files/rowPacking";
import type { SheetContent } from "../tools/sheet/store/sheetStore";

function time<T>(run: () => T): [T, number] {
  const start = performance.now();
  const value = run();
  return [value, performance.now() - start];
}
/** The worker packs the rows; the page receives the message and unpacks them. */
function receive(content: SheetContent): number {
  const rows = packRows(content.result);
  const message = { content: { ...content, result: [] }, rows };
  const [, ms] = time(() => {
    const arrived = structuredClone(message, { transfer: [rows.ends.buffer, rows.widths.buffer] });
    return unpackRows(arrived.rows);
  });
  return ms;
}

async function timeAsync<T>(run: () => Promise<T>): Promise<[T, number]> {
  const start = performance.now();
  const value = await run();
  return [value, performance.now() - start];
}

test("spin sheet imports and allocation", async () => {
  const rows: string[][] = [];
  const report = (what: string, ms: number, goal: number) =>
    rows.push([what, ms.toFixed(1), String(goal), (ms / goal).toFixed(2)]);

  const csv =
    "Name;Email;Table\n" +
    Array.from({ length: 100_000 }, (_, i) => `Guest ${i};guest${i}@example.org;${i % 40}`).join(
      "\n",
    );
  const [parsedCsv, csvParse] = await timeAsync(() =>
    parseImportBytes("csv", new TextEncoder().encode(csv)),
  );
  const [csvContent, csvBuild] = time(() => contentFromParsed(parsedCsv));
  const csvReceive = receive(csvContent);
  report("100,000-row CSV: parse and build (worker)", csvParse + csvBuild, 2000);
  report("100,000-row CSV: receive the sheet (page)", csvReceive, 100);

  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet("Guests");
  sheet.addRow(["Name", "Joined", "Score"]);
  for (let i = 0; i < 20_000; i++)
    sheet.addRow([`Guest ${i}`, new Date(Date.UTC(2026, 0, 1 + (i % 300))), i]);
  const bytes = new Uint8Array((await workbook.xlsx.writeBuffer()) as ArrayBuffer);
  const [parsedXlsx, xlsxParse] = await timeAsync(() => parseImportBytes("xlsx", bytes));
  const [xlsxContent, xlsxBuild] = time(() => contentFromParsed(parsedXlsx));
  const xlsxReceive = receive(xlsxContent);
  report("20,000-row workbook: parse and build (worker)", xlsxParse + xlsxBuild, 2000);
  report("20,000-row workbook: receive the sheet (page)", xlsxReceive, 100);

  const columns = [
    {
      id: "p",
      heading: "Name",
      entriesText: Array.from({ length: 10_000 }, (_, i) => `P${i}`).join("\n"),
      uniqueGroup: true,
      shuffle: true,
    },
    {
      id: "q",
      heading: "Qty",
      entriesText: Array.from({ length: 10_000 }, (_, i) => String(1 + (i % 3))).join("\n"),
      uniqueGroup: true,
      shuffle: true,
    },
    {
      id: "r",
      heading: "Pool",
      entriesText: Array.from({ length: 20_000 }, (_, i) => `Prize ${i}`).join("\n"),
      uniqueGroup: true,
      shuffle: true,
    },
  ];
  const settings = validateAllocationSettings(
    { allowDuplicateResults: true, preserveParticipantOrder: false },
    columns,
  );
  const [outcome, allocation] = time(() => allocate(columns, settings));
  if (!outcome.ok) throw new Error("allocation failed");
  report("allocation: 10,000 participants, 20,000 pool", allocation, 2000);

  const table = ["| what | ms | goal ms | share of goal |", "|---|---:|---:|---:|"];
  for (const r of rows) table.push(`| ${r.join(" | ")} |`);
  console.log(table.join("\n"));
});
