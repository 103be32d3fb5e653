// Reads a spreadsheet's first cells off the interface thread: unzipping and parsing a large
// workbook takes seconds.
import { spreadsheetFirstCells } from "./spreadsheetValues";

export interface SpreadsheetRequest {
  readonly bytes: Uint8Array;
  readonly maxValues: number;
}
export type SpreadsheetAnswer = { ok: true; values: string[] } | { ok: false };

self.onmessage = async (event: MessageEvent<SpreadsheetRequest>) => {
  let answer: SpreadsheetAnswer;
  try {
    answer = {
      ok: true,
      values: await spreadsheetFirstCells(event.data.bytes, event.data.maxValues),
    };
  } catch {
    answer = { ok: false };
  }
  self.postMessage(answer);
};
