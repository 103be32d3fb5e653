import { describe, expect, it } from "vitest";
import { PUBLIC_SITE_ORIGIN, pageMetadata } from "./metadata";

describe("page metadata", () => {
  it.each([
    ["/", "en-GB", "Turnaki — Wheel & Slot Spinner, Spin Sheets & Team Randomiser"],
    ["/", "en-US", "Turnaki — Wheel & Slot Spinner, Spin Sheets & Team Randomizer"],
    ["/de/wheel", "de-DE", "Turnaki Wheel Spin — Random Name Picker & Raffle Tool"],
    ["/s/abc", "en-US", "Turnaki Share — Shared randomizer"],
    ["/u/amy%20b", "en-GB", "Turnaki Profile — @amy b"],
    ["/live/ABCD", "en-GB", "Turnaki Live — Spin room"],
    ["/embed/x", "en-GB", "Turnaki Embed — Wheel"],
    ["/library", "en-GB", "Turnaki"],
  ])("%s in %s is titled %s", (address, locale, title) => {
    expect(pageMetadata(address, locale).title).toBe(title);
  });

  it("marks unlisted pages and the verifier noindex", () => {
    expect(pageMetadata("/library", "en-GB").robots).toBe("noindex, follow");
    expect(pageMetadata("/verify", "en-GB").robots).toBe("noindex, follow");
    expect(pageMetadata("/teams", "en-GB").robots).toBe("index, follow, max-image-preview:large");
  });

  it("links the full-coverage languages, except for home and the verifier", () => {
    const alternates = pageMetadata("/slots", "fr-FR").alternates;
    expect(alternates).toHaveLength(10);
    expect(alternates).toContainEqual(["x-default", `${PUBLIC_SITE_ORIGIN}/slots`]);
    expect(alternates).toContainEqual(["zh-CN", `${PUBLIC_SITE_ORIGIN}/zh-cn/slots`]);
    expect(alternates).toContainEqual(["fr", `${PUBLIC_SITE_ORIGIN}/fr/slots`]);
    expect(pageMetadata("/", "en-GB").alternates).toEqual([
      ["x-default", `${PUBLIC_SITE_ORIGIN}/`],
    ]);
    expect(pageMetadata("/verify", "de-DE").alternates).toHaveLength(1);
    const fairness = pageMetadata("/fairness", "en-GB");
    expect(fairness.canonical).toBe(`${PUBLIC_SITE_ORIGIN}/fairness`);
    expect(fairness.alternates).toContainEqual(["en-GB", `${PUBLIC_SITE_ORIGIN}/fairness`]);
    expect(fairness.alternates).toContainEqual(["de", `${PUBLIC_SITE_ORIGIN}/de/fairness`]);
  });

  it("uses the tool preview image size on tool pages", () => {
    expect(pageMetadata("/teams", "en-GB").image).toMatchObject({ width: 1000, height: 562 });
    expect(pageMetadata("/", "en-GB").image).toMatchObject({ width: 1200, height: 630 });
  });
});
