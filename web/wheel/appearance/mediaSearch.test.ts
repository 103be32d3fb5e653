import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  clearMediaSearchCache,
  DEFAULT_CAPABILITIES,
  mediaCapabilities,
  reportUnsplashDownload,
  searchMedia,
} from "./mediaSearch";

const json = (body: unknown, status = 200) =>
  Promise.resolve(
    new Response(JSON.stringify(body), { status, headers: { "content-type": "application/json" } }),
  );

beforeEach(() => clearMediaSearchCache());

describe("media search", () => {
  it("keeps only items with https addresses and a provider name", async () => {
    const fetcher = vi.fn(() =>
      json({
        items: [
          {
            id: "1",
            url: "https://a.example/1.jpg",
            thumbnailUrl: "https://a.example/t1.jpg",
            providerName: "Openverse",
            creator: "Ann",
          },
          {
            id: "2",
            url: "http://a.example/2.jpg",
            thumbnailUrl: "https://a.example/t2.jpg",
            providerName: "Openverse",
          },
          { id: "3", url: "https://a.example/3.jpg", providerName: "Openverse" },
          { id: "4", url: "https://a.example/4.jpg", thumbnailUrl: "https://a.example/t4.jpg" },
        ],
      }),
    );
    const result = await searchMedia("image", "openverse", "", { fetcher });
    expect(result).toEqual({
      ok: true,
      items: [expect.objectContaining({ id: "1", creator: "Ann" })],
    });
    expect(fetcher).toHaveBeenCalledWith(
      "/api/media?kind=image&provider=openverse&query=dark+abstract+background",
    );
    // Sounds need no thumbnail.
    const sounds = await searchMedia("audio", "mixkit", "click", {
      fetcher: () => json([{ url: "https://s.example/a.mp3", providerName: "Mixkit" }]),
    });
    expect(sounds.ok && sounds.items).toHaveLength(1);
  });

  it("caches each query for five minutes", async () => {
    let now = 0;
    const fetcher = vi.fn(() => json({ items: [] }));
    const options = { fetcher, now: () => now };
    await searchMedia("audio", "kenney", "coin", options);
    now = 299_999;
    await searchMedia("audio", "kenney", "coin", options);
    expect(fetcher).toHaveBeenCalledTimes(1);
    now = 300_000;
    await searchMedia("audio", "kenney", "coin", options);
    expect(fetcher).toHaveBeenCalledTimes(2);
  });

  it.each([
    [
      "a page that is not JSON",
      () => Promise.resolve(new Response("<!doctype html>")),
      "settings.media.searchUnavailable",
    ],
    [
      "a failed request",
      () => Promise.reject(new TypeError("offline")),
      "settings.media.sourceUnreachable",
    ],
  ])("%s", async (_name, fetcher, errorKey) => {
    expect(await searchMedia("image", "pexels", "sky", { fetcher })).toEqual({
      ok: false,
      errorKey,
    });
  });

  it("reports itself unavailable without an endpoint while the built-in photos work", async () => {
    const fetcher = vi.fn();
    expect(await searchMedia("image", "unsplash", "x", { endpointAbsent: true, fetcher })).toEqual({
      ok: false,
      errorKey: "settings.media.searchUnavailable",
    });
    const curated = await searchMedia("image", "curated", "ocean", {
      endpointAbsent: true,
      fetcher,
    });
    expect(curated.ok && curated.items.map((i) => i.title)).toEqual(["Deep ocean gradient"]);
    const all = await searchMedia("image", "curated", "", { endpointAbsent: true, fetcher });
    expect(all.ok && all.items).toHaveLength(10);
    expect(fetcher).not.toHaveBeenCalled();
  });

  it("reads capabilities, falling back to the defaults", async () => {
    expect(await mediaCapabilities({ fetcher: () => Promise.reject(new Error("x")) })).toEqual(
      DEFAULT_CAPABILITIES,
    );
    const caps = await mediaCapabilities({
      fetcher: () => json({ image: { unsplash: true, curated: false }, audio: { mixkit: false } }),
    });
    expect(caps.image).toMatchObject({ unsplash: true, curated: true, openverse: true });
    expect(caps.audio).toMatchObject({ mixkit: false, kenney: true });
  });

  it("reports an Unsplash download", async () => {
    const fetcher = vi.fn(() => json({}));
    await reportUnsplashDownload("abc", { fetcher });
    expect(fetcher).toHaveBeenCalledWith(
      "/api/media",
      expect.objectContaining({
        method: "POST",
        body: '{"provider":"unsplash","downloadId":"abc"}',
      }),
    );
  });
});
