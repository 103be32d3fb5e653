import { describe, expect, it } from "vitest";
import { packRows, unpackRows } from "./rowPacking";

describe("rows packed for the trip from the import worker", () => {
  it.each([
    ["no rows", []],
    ["empty cells and ragged rows", [["", "a", ""], [], ["b"], ["", ""]]],
    ["line breaks, astral characters and long cells", [["x\ny", "🎉👩‍👩‍👧", "z".repeat(70_000)]]],
  ])("%s come back exactly", (_, rows: string[][]) => {
    expect(unpackRows(structuredClone(packRows(rows)))).toEqual(rows);
  });
});
