import { describe, expect, it } from "vitest";
import { PRIMARY_LANGUAGE_COUNT, LOCALES } from "./catalogue";
import {
  addressSegmentsEnabled,
  isLocalisable,
  localisedPath,
  stripLanguageSegment,
} from "./segments";

describe("language segments", () => {
  it.each([
    ["/fr", "fr-FR", "/"],
    ["/fr/", "fr-FR", "/"],
    ["/zh-CN/slots", "zh-CN", "/slots"],
    ["/wheelspin", undefined, "/wheelspin"],
    ["/freedom", undefined, "/freedom"],
  ])("strip %s", (path, language, rest) => {
    expect(stripLanguageSegment(path)).toEqual({ language, path: rest });
  });

  it.each([
    ["/", "de-DE", "/de"],
    ["/wheelspin", "de-DE", "/de/wheelspin"],
    ["/fr/wheelspin?live=1#x", "en-GB", "/en-gb/wheelspin?live=1#x"],
    ["/live/ABCD", "de-DE", "/live/ABCD"],
    ["/fr/verify", "de-DE", "/verify"],
    ["/shares", "ja-JP", "/ja/shares"],
    ["/s/x", "ja-JP", "/s/x"],
    ["/downloads/latest.json", "ja-JP", "/downloads/latest.json"],
  ])("localisedPath(%s, %s) = %s", (path, id, expected) => {
    expect(localisedPath(path, id)).toBe(expected);
  });

  it("leaves shared and live addresses alone", () => {
    expect(isLocalisable("/auth/callback")).toBe(false);
    expect(isLocalisable("/sheets")).toBe(true);
  });

  it.each([
    ["https:", false, true],
    ["http:", false, true],
    ["turnaki:", false, false],
    ["https:", true, false],
  ])("segments on %s in host %s: %s", (protocol, host, expected) => {
    expect(addressSegmentsEnabled(protocol, host)).toBe(expected);
  });

  it("has 30 languages across 28 primary languages", () => {
    expect(LOCALES).toHaveLength(30);
    expect(PRIMARY_LANGUAGE_COUNT).toBe(28);
  });
});
