import { describe, expect, it } from "vitest";
import { newWheel, type Wheel } from "../wheel";
import {
  MAX_SHARE_URL_LENGTH,
  buildSharePayload,
  classifyShareUrl,
  decodeSharePayload,
  encodeSharePayload,
  getSharedPayloadFromLocation,
  localShareExceedsLimit,
  makeShareUrl,
} from "./payload";
import { SHARE_ID_ALPHABET, drawShareId } from "./shortId";
import { embedCode } from "./embed";
import { linkStatus } from "./links";

const DEVICE_IMAGE = "turnaki-asset://background/abc";

function decorated(): Wheel {
  const wheel = newWheel("Ünïcødé 🎡 → 名前", ["Amy", "Ben"]);
  return {
    ...wheel,
    cloudId: "c1",
    cloudSyncedAt: "2026-01-01T00:00:00.000Z",
    iconId: "trophy",
    settings: {
      ...wheel.settings,
      centerLogoUrl: DEVICE_IMAGE,
      pageBackground: {
        type: "image",
        color: "#000",
        from: "#000",
        to: "#111",
        imageUrl: DEVICE_IMAGE,
        attribution: { author: "x", source: "y" } as never,
      },
    },
  };
}

describe("share payloads", () => {
  it("round-trips non-ASCII titles exactly and drops the cloud link", () => {
    const wheel = decorated();
    const payload = buildSharePayload(wheel, "wheel", {
      includeHistory: false,
      includeDesign: true,
    });
    const back = decodeSharePayload(encodeSharePayload(payload));
    expect(back?.wheel.title).toBe(wheel.title);
    expect(back?.wheel).not.toHaveProperty("cloudId");
    expect(encodeSharePayload(payload)).toMatch(/^[A-Za-z0-9_-]+$/);
  });

  it("strips device images with design on, and all design with it off", () => {
    const wheel = decorated();
    const kept = buildSharePayload(wheel, "wheel", { includeHistory: false, includeDesign: true });
    const settings = kept.wheel.settings as Record<string, unknown>;
    expect(settings.centerLogoUrl).toBeUndefined();
    expect(settings.pageBackground).toMatchObject({ type: "solid", imageUrl: "" });
    expect(settings.pageBackground).not.toHaveProperty("attribution");
    expect(kept.wheel.iconId).toBe("trophy");
    const plain = buildSharePayload(wheel, "wheel", {
      includeHistory: false,
      includeDesign: false,
    });
    const bare = plain.wheel.settings as Record<string, unknown>;
    expect(plain.wheel.iconId).toBe("sparkles");
    expect(bare.pageBackground).toBeUndefined();
    expect(bare.textSize).toBe(15);
    expect(bare.spinDurationMs).toBe(wheel.settings.spinDurationMs);
  });

  it.each([
    ["not base64", "%%%not*base64%%%"],
    ["base64 of text that is not JSON", btoa("hello").replace(/=+$/, "")],
    ["JSON of the wrong shape", btoa(JSON.stringify({ type: "wheel", wheel: { id: 1 } }))],
    [
      "an unknown type",
      btoa(JSON.stringify({ type: "sheet", wheel: { id: "a", title: "t", entries: [] } })),
    ],
    ["bad UTF-8", btoa("\xff\xfe{}")],
  ])("refuses %s", (_name, text) => {
    expect(decodeSharePayload(text)).toBeUndefined();
  });

  it("opens a wheel payload on the slots path as a slot set", () => {
    const payload = buildSharePayload(newWheel("Reel", ["a", "b"]), "wheel", {
      includeHistory: false,
      includeDesign: true,
    });
    const location = { pathname: "/share/slots/", search: `?data=${encodeSharePayload(payload)}` };
    expect(getSharedPayloadFromLocation(location)?.type).toBe("slots");
    expect(classifyShareUrl(`https://x.test/share/slots?data=abc`)).toBe("local");
    expect(classifyShareUrl(`https://x.test/s/abcdefghij`)).toBe("short");
    expect(classifyShareUrl(`https://x.test/library`)).toBe("invalid");
  });

  it("offers a local link of exactly 6400 characters and refuses one more", () => {
    const url = makeShareUrl(
      newWheel("x", ["a"]),
      "wheel",
      {
        includeHistory: false,
        includeDesign: true,
      },
      "https://turnaki.test",
    );
    const exact = url + "A".repeat(MAX_SHARE_URL_LENGTH - url.length);
    expect(localShareExceedsLimit(exact)).toBe(false);
    expect(localShareExceedsLimit(exact + "A")).toBe(true);
  });
});

describe("short ids", () => {
  it("draws ten characters of the alphabet, dropping bytes of 228 and above", () => {
    const bytes = [228, 255, 0, 56, 57, 227, 10, 20, 30, 40, 50, 60, 70];
    const id = drawShareId((n) =>
      Uint8Array.from({ length: n }, (_, i) => bytes[i % bytes.length]!),
    );
    expect(id).toHaveLength(10);
    expect(id[0]).toBe(SHARE_ID_ALPHABET[0]);
    expect(id[1]).toBe(SHARE_ID_ALPHABET[56]);
    expect(id[2]).toBe(SHARE_ID_ALPHABET[0]);
    expect(id[3]).toBe(SHARE_ID_ALPHABET[227 % 57]);
    expect([...drawShareId()].every((c) => SHARE_ID_ALPHABET.includes(c))).toBe(true);
  });
});

describe("link status and embed code", () => {
  const now = Date.parse("2026-06-01T00:00:00.000Z");
  it.each([
    [{ is_public: true, expires_at: null, snapshot: {} }, "live"],
    [{ is_public: false, expires_at: null, snapshot: {} }, "paused"],
    [{ is_public: true, expires_at: "2026-05-01T00:00:00.000Z", snapshot: {} }, "expired"],
    [
      { is_public: true, expires_at: null, snapshot: { expiresAt: "2026-05-01T00:00:00Z" } },
      "expired",
    ],
    [{ is_public: true, expires_at: "garbage", snapshot: {} }, "live"],
  ])("%o is %s", (link, status) => {
    expect(linkStatus(link, now)).toBe(status);
  });

  it("escapes a hostile title inside the frame's attribute", () => {
    const code = embedCode("https://t.test", "abcdefghij", `"><script>alert('x')</script>&`);
    expect(code).toContain('src="https://t.test/embed/abcdefghij"');
    expect(code).toContain(
      "&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp; — Turnaki",
    );
    expect(code).not.toContain("<script>");
  });
});

describe("the assistant's share controller", () => {
  it("names links by a seven-character FNV-1a alias and refuses owned links when signed out", async () => {
    const { createShareController, shareLinkAlias } = await import("./controller");
    // FNV-1a of "abcdefghij" is 0xbce81ef2, "1gexpte" in base 36; "ab" needs a leading zero.
    expect(shareLinkAlias("abcdefghij")).toBe("share-1gexpte");
    expect(shareLinkAlias("ab")).toBe("share-0lekqmi");
    const controller = createShareController({ writeClipboard: () => Promise.resolve() });
    expect(await controller.list()).toEqual({ ok: false, reason: "shortLinksRequireAccount" });
    expect(await controller.revoke(shareLinkAlias("abcdefghij"))).toEqual({
      ok: false,
      reason: "shortLinksRequireAccount",
    });
    expect(controller.explain().short).toContain("paused or revoked");
  });
});
