import { exportFileName } from "../../library";
import type { HistoryEntry } from "../documents";

const json = (value: string | number | boolean) => JSON.stringify(value);

/** The clipboard form: spin, winner, wheel and time, newest first, no final line feed. */
export function historyClipboardCsv(history: readonly HistoryEntry[]): string {
  const lines = ["spin,winner,wheel,timestamp"];
  for (const h of history) {
    lines.push(`${h.spinNumber},${json(h.winnerText)},${json(h.wheelTitle)},${h.timestamp}`);
  }
  return lines.join("\n");
}

/** The file form: every value written as JSON, with the entry count and removal flag. */
export function historyFileCsv(history: readonly HistoryEntry[]): string {
  const lines = ["spin,winner,wheel,timestamp,entries,winner_removed"];
  for (const h of history) {
    lines.push(
      [h.spinNumber, h.winnerText, h.wheelTitle, h.timestamp, h.entryCount, h.winnerRemoved]
        .map(json)
        .join(","),
    );
  }
  return lines.join("\n");
}

/** "<title> winners YYYY-MM-DD HH-mm.csv" */
export function historyFileName(wheelTitle: string, date: Date): string {
  return exportFileName(`${wheelTitle} winners`, date, "csv");
}
