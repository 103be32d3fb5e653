import type { AllocationResult } from "../model/types";

/** The message-friendly text: a title line, then each participant and their results. */
export function allocationMessageText(result: AllocationResult, titleLine: string): string {
  const lines = [titleLine, ""];
  for (const group of result.grouped) {
    lines.push(`${group.participant}:`, group.results.join(", "), "");
  }
  return lines.join("\n").trim();
}

function quoted(cell: string): string {
  return `"${cell.replace(/"/g, '""')}"`;
}

/** Header row and one row per assigned result, every cell quoted, LF between rows. */
export function allocationTableText(
  result: AllocationResult,
  headers: readonly [string, string, string],
): string {
  const rows = [headers.map(quoted).join(",")];
  for (const row of result.rows) {
    rows.push([row.participant, String(row.drawNumber), row.result].map(quoted).join(","));
  }
  return rows.join("\n");
}
