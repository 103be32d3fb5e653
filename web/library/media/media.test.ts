import "fake-indexeddb/auto";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { BACKGROUND_ASSET_PREFIX, collectAssetReferences } from "./assetReference";
import { BackgroundAssetError } from "./backgroundAssetError";
import {
  deleteBackgroundAsset,
  pruneUnusedBackgroundAssets,
  readBackgroundAttribution,
  rememberBackgroundAttribution,
  resolveBackgroundAsset,
  saveBackgroundAsset,
  setStoragePressureProbe,
} from "./backgroundAssets";
import { compressImageBlob, readImageAsBlob, type ImageCodec } from "./imagePreparation";
import { migrateLegacyBackgroundCandidates } from "./legacyMigration";
import { closeMediaDatabase, MEDIA_DB_NAME, openMediaDatabase } from "./mediaDatabase";
import { imageUploadErrorKey } from "./uploadErrors";
import { uploadBackgroundImage } from "./backgroundUpload";

const bytes = (n: number, type = "image/webp") => new Blob([new Uint8Array(n)], { type });

beforeEach(() => setStoragePressureProbe(async () => false));
afterEach(async () => {
  await closeMediaDatabase();
  await new Promise<void>((resolve) => {
    const request = indexedDB.deleteDatabase(MEDIA_DB_NAME);
    request.onsuccess = request.onerror = () => resolve();
  });
});

async function storedIds(): Promise<string[]> {
  const db = await openMediaDatabase();
  return (await db.getAll("background-assets")).map((a) => a.id);
}

describe("background asset store", () => {
  it("saves, resolves and deletes an asset by its reference", async () => {
    const saved = await saveBackgroundAsset(bytes(10), { name: "x".repeat(200) });
    expect(saved.reference.startsWith(BACKGROUND_ASSET_PREFIX)).toBe(true);
    expect(saved.bytes).toBe(10);
    const db = await openMediaDatabase();
    const record = (await db.getAll("background-assets"))[0]!;
    expect(record.name).toHaveLength(180);
    await rememberBackgroundAttribution(saved.reference, {
      providerId: "upload",
      providerName: "Your upload",
      creator: "a.png",
      licenseName: "Stored on this device",
      attributionText: "a.png · Stored on this device",
    });
    expect((await readBackgroundAttribution(saved.reference))?.creator).toBe("a.png");
    expect(await resolveBackgroundAsset(saved.reference)).toMatch(/^blob:/);
    expect(await resolveBackgroundAsset("https://example.org/a.jpg")).toBe(
      "https://example.org/a.jpg",
    );
    await deleteBackgroundAsset(saved.reference);
    // The document keeps its reference; it simply resolves to nothing.
    expect(await resolveBackgroundAsset(saved.reference)).toBeNull();
    expect(await readBackgroundAttribution(saved.reference)).toBeNull();
  });

  it("prunes unreferenced assets before checking the 32 MB library limit", async () => {
    const kept = await saveBackgroundAsset(bytes(5_900_000));
    const keptIds = [kept.reference];
    for (let i = 0; i < 4; i++) {
      const next = await saveBackgroundAsset(bytes(5_900_000), { retainedReferences: keptIds });
      keptIds.push(next.reference);
    }
    const unreferenced = await saveBackgroundAsset(bytes(1000), { retainedReferences: keptIds });
    const more = await saveBackgroundAsset(bytes(1_000_000), { retainedReferences: keptIds });
    keptIds.push(more.reference);
    // 30.5 MB referenced: the unreferenced asset goes, and 2 MB more does not fit.
    const refusal = saveBackgroundAsset(bytes(2_000_000), { retainedReferences: keptIds });
    await expect(refusal).rejects.toMatchObject({
      code: "library-full",
      message: expect.stringContaining("Background storage on this device is full"),
    });
    const ids = await storedIds();
    expect(ids).toHaveLength(6);
    expect(ids).not.toContain(unreferenced.reference.slice(BACKGROUND_ASSET_PREFIX.length));
  });

  it("refuses an asset over 6,000,000 bytes", async () => {
    await expect(saveBackgroundAsset(bytes(6_000_001))).rejects.toMatchObject({
      code: "too-large",
    });
  });

  it("prunes oldest first under pressure and removes attributions", async () => {
    const a = await saveBackgroundAsset(bytes(1));
    const b = await saveBackgroundAsset(bytes(1), { retainedReferences: [a.reference] });
    await rememberBackgroundAttribution(a.reference, {
      providerId: "upload",
      providerName: "p",
      creator: "c",
      licenseName: "l",
      attributionText: "t",
    });
    const bId = b.reference.slice(BACKGROUND_ASSET_PREFIX.length);
    expect(await pruneUnusedBackgroundAssets([bId], { pressure: true })).toBe(1);
    expect(await storedIds()).toEqual([bId]);
    expect(await readBackgroundAttribution(a.reference)).toBeNull();
  });

  it("collects references from stored texts", () => {
    const ref = `${BACKGROUND_ASSET_PREFIX}0f8e-11aa`;
    expect(collectAssetReferences([`{"imageUrl":"${ref}"}`, null, `${ref} ${ref}x`])).toEqual([
      ref,
      `${ref}x`,
    ]);
  });
});

describe("image preparation", () => {
  // A codec whose output size depends on the pixel count and quality, like a real encoder.
  function fakeCodec(width: number, height: number, bytesPerPixel: number) {
    const calls: string[] = [];
    const codec: ImageCodec = {
      decode: async () => ({ width, height, source: {} as CanvasImageSource, release: () => {} }),
      encode: async (_image, w, h, q) => {
        calls.push(`${w}x${h}@${q}`);
        // Only the size matters here; a real buffer of that size would waste memory.
        return { size: Math.round(w * h * bytesPerPixel * q) } as Blob;
      },
    };
    return { codec, calls };
  }

  it.each([
    { name: "fits at once", bpp: 1, calls: ["1920x1440@0.82"] },
    { name: "fits at lower quality", bpp: 2.8, calls: ["1920x1440@0.82", "1920x1440@0.7"] },
    {
      name: "fits only smaller",
      bpp: 12,
      calls: ["1920x1440@0.82", "1920x1440@0.7", "1920x1440@0.55", "960x720@0.82", "960x720@0.7"],
    },
  ])("a 4000×3000 photo $name", async ({ bpp, calls }) => {
    const fake = fakeCodec(4000, 3000, bpp);
    const out = await compressImageBlob(bytes(25_000_000, "image/jpeg"), { codec: fake.codec });
    expect(out.size).toBeLessThanOrEqual(6_000_000);
    expect(fake.calls).toEqual(calls);
  });

  it("gives up after the smallest size and quality", async () => {
    const fake = fakeCodec(4000, 3000, 1000);
    await expect(compressImageBlob(bytes(10), { codec: fake.codec })).rejects.toThrow(
      "That image is too large to keep on this device. Try a smaller photo.",
    );
    expect(fake.calls).toHaveLength(9);
    expect(fake.calls.at(-1)).toBe("480x360@0.55");
  });

  it.each([
    [bytes(10, "text/plain"), "Choose an image file."],
    [bytes(31_000_000, "image/jpeg"), "Choose an image smaller than 30 MB."],
  ])("refuses unsuitable files", async (file, message) => {
    await expect(readImageAsBlob(file)).rejects.toThrow(message);
  });

  it.each([
    [new BackgroundAssetError("x", "too-large"), "settings.media.imageTooLarge"],
    [new Error("Choose an image smaller than 30 MB."), "settings.media.imageTooLarge"],
    [new BackgroundAssetError("x", "library-full"), "settings.media.storageFailed"],
    [new DOMException("nope", "UnknownError"), "settings.media.storageFailed"],
    [
      new Error("Could not read that image. Try a JPEG, PNG, or WebP file."),
      "settings.media.imageInvalid",
    ],
    [new Error("boom"), "common.error"],
  ])("upload error %o shows %s", (error, key) => {
    expect(imageUploadErrorKey(error)).toBe(key);
  });
});

describe("moving older inline images", () => {
  it("stores each distinct image once and keeps earlier moves from being pruned", async () => {
    const red = "data:image/png;base64," + btoa("red-pixels");
    const blue = "data:image/png;base64," + btoa("blue-pixels");
    const outcome = await migrateLegacyBackgroundCandidates(
      [
        { owner: "w1", dataUrl: red },
        { owner: "logo:w1", dataUrl: blue },
        { owner: "__turnaki_appearance__", dataUrl: red },
        { owner: "w2", dataUrl: "data:image/png;base64,%%%" },
      ],
      { retainedReferences: [] },
    );
    expect(outcome.moved.map((g) => g.owners)).toEqual([
      ["w1", "__turnaki_appearance__"],
      ["logo:w1"],
    ]);
    expect(outcome.failed.map((g) => g.owners)).toEqual([["w2"]]);
    expect(outcome.failed[0]?.error).toMatchObject({ code: "read-failed" });
    expect(await storedIds()).toHaveLength(2);
    const url = await resolveBackgroundAsset(outcome.moved[0]!.reference);
    const text = await (await fetch(url!)).text();
    expect(text).toBe("red-pixels");
  });
});

describe("background uploads", () => {
  it("keeps only the newest of two overlapping uploads", async () => {
    let releaseFirst!: () => void;
    const firstHeld = new Promise<void>((resolve) => (releaseFirst = resolve));
    let calls = 0;
    const codec: ImageCodec = {
      decode: async () => {
        // The first upload is slow to decode, so the second one overtakes it.
        if (calls++ === 0) await firstHeld;
        return { width: 10, height: 10, source: {} as CanvasImageSource, release: () => {} };
      },
      encode: async () => bytes(100),
    };
    const photo = (name: string) => Object.assign(bytes(50, "image/jpeg"), { name });
    // The page background the document holds; the caller applies each finished upload.
    const page: { applied?: string } = {};
    const retainedReferences = () => (page.applied ? [page.applied] : []);
    const first = uploadBackgroundImage(photo("first.jpg"), {
      kind: "page",
      retainedReferences,
      codec,
    });
    const second = await uploadBackgroundImage(photo("second.jpg"), {
      kind: "page",
      retainedReferences,
      codec,
    });
    page.applied = second?.reference;
    releaseFirst();
    expect(await first).toBeNull();
    expect(second?.attribution).toMatchObject({
      providerId: "upload",
      providerName: "Your upload",
      creator: "second.jpg",
      licenseName: "Stored on this device",
      attributionText: "second.jpg · Stored on this device",
    });
    expect(await storedIds()).toEqual([second!.reference.slice(BACKGROUND_ASSET_PREFIX.length)]);
    expect(await readBackgroundAttribution(second!.reference)).toMatchObject({
      creator: "second.jpg",
    });
  });
});
