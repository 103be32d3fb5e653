// Shapes shared by the media search and the built-in photo list.
export type MediaKind = "image" | "audio";
export type ImageProvider = "curated" | "pexels" | "pixabay" | "unsplash" | "openverse";
export type AudioProvider = "pixabay" | "mixkit" | "kenney" | "openverse";

/** One search result, with what its attribution needs. */
export interface MediaItem {
  readonly id: string;
  readonly provider: string;
  readonly providerName: string;
  readonly title: string;
  readonly url: string;
  readonly thumbnailUrl?: string;
  readonly creator?: string;
  readonly creatorUrl?: string;
  readonly landingUrl?: string;
  readonly licenseName?: string;
  readonly licenseUrl?: string;
  readonly attributionText?: string;
  readonly downloadId?: string;
}
