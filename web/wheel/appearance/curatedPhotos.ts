import type { MediaItem } from "./mediaTypes";

// Ten backdrops shipped with the program (web/public/backgrounds), so the curated source works
// offline and inside the desktop host.
const CURATED: ReadonlyArray<readonly [id: string, title: string, creator: string]> = [
  ["aurora", "Aurora ribbons over a dark sky", "Turnaki Studio"],
  ["nebula", "Violet nebula glow", "Turnaki Studio"],
  ["midnight-grid", "Neon grid at midnight", "Turnaki Studio"],
  ["ocean-depth", "Deep ocean gradient", "Turnaki Studio"],
  ["sunset-haze", "Warm sunset haze", "Turnaki Studio"],
  ["forest-mist", "Misty forest green", "Turnaki Studio"],
  ["ember", "Glowing embers on black", "Turnaki Studio"],
  ["ice-crystal", "Ice crystal blues", "Turnaki Studio"],
  ["stage-lights", "Stage spotlights", "Turnaki Studio"],
  ["paper-noise", "Soft slate paper", "Turnaki Studio"],
];

export const CURATED_PHOTOS: readonly MediaItem[] = CURATED.map(([id, title, creator]) => ({
  id: `curated-${id}`,
  provider: "curated",
  providerName: "Turnaki",
  title,
  url: `/backgrounds/${id}.svg`,
  thumbnailUrl: `/backgrounds/${id}.svg`,
  creator,
  licenseName: "Included with Turnaki",
  attributionText: `${title} · ${creator}`,
}));

/** The built-in photos whose description or creator contains a word of `query`. */
export function searchCuratedPhotos(query: string): MediaItem[] {
  const words = query.toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return [...CURATED_PHOTOS];
  return CURATED_PHOTOS.filter((photo) => {
    const haystack = `${photo.title} ${photo.creator ?? ""}`.toLowerCase();
    return words.some((word) => haystack.includes(word));
  });
}
