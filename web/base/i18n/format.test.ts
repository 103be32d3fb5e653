import { describe, expect, it } from "vitest";
import { formatDate, formatDateTime, formatNumber } from "./format";

describe("formatting", () => {
  const when = Date.UTC(2026, 11, 15, 9, 5);
  it.each([
    [formatDate("en-GB", when, { timeZone: "UTC" }), "15 Dec 2026"],
    [formatDate("de-DE", new Date(when), { timeZone: "UTC" }), "15.12.2026"],
    [formatDate("en-GB", when, { timeZone: "UTC", weekday: "long" }), "Tuesday"],
    [formatDateTime("en-US", when, { timeZone: "UTC" }), "Dec 15, 2026, 9:05 AM"],
    [formatDate("fr-FR", "not a date"), ""],
    [formatDateTime("fr-FR", Number.NaN), ""],
    [formatNumber("de-DE", 1234.5), "1.234,5"],
    [formatNumber("en-GB", 0.25, { style: "percent" }), "25%"],
  ])("%s", (actual, expected) => {
    expect(actual.replace(/\u202f/g, " ")).toBe(expected);
  });
});
