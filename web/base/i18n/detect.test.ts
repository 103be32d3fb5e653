import { describe, expect, it } from "vitest";
import { detectLocaleFrom } from "./detect";

describe("detectLocale", () => {
  const cases: ReadonlyArray<
    readonly [string, string, string | null, readonly string[], string]
  > = [
    ["address segment first", "/de/wheelspin", "fr-FR", ["ja"], "de-DE"],
    ["address alias", "/zh-hans/", null, [], "zh-CN"],
    ["lower-cased id in the address", "/PT-pt/slots", null, [], "pt-PT"],
    ["stored choice", "/wheelspin", "ko-KR", ["fr-FR"], "ko-KR"],
    ["unusable stored value stops at en-GB", "/", "klingon", ["fr-FR"], "en-GB"],
    ["browser exact segment", "/", null, ["fr"], "fr-FR"],
    ["browser tag with quality", "/", null, [" IT;q=0.9"], "it-IT"],
    ["Australian English", "/", null, ["en-AU"], "en-GB"],
    ["American English", "/", null, ["en-US"], "en-US"],
    ["Taiwan Chinese", "/", null, ["zh-TW"], "zh-CN"],
    ["Mexican Spanish", "/", null, ["es-MX"], "es-ES"],
    ["Norwegian Bokmål", "/", null, ["nb"], "nb-NO"],
    ["no alone goes on to the next tag", "/", null, ["no", "sv-SE"], "sv-SE"],
    ["pt alone is Brazilian", "/", null, ["pt"], "pt-BR"],
    ["Angolan Portuguese", "/", null, ["pt-AO"], "pt-PT"],
    ["European Portuguese by region", "/", null, ["pt-Latn-PT"], "pt-PT"],
    ["unknown tags fall back", "/", null, ["xx", "tlh"], "en-GB"],
    ["nothing at all", "/", null, [], "en-GB"],
  ];

  it.each(cases)("%s", (_name, path, stored, languages, expected) => {
    expect(detectLocaleFrom({ path, stored, languages })).toBe(expected);
  });
});
