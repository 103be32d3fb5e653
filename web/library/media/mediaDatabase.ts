import { openDB, type DBSchema, type IDBPDatabase } from "idb";
import { BackgroundAssetError } from "./backgroundAssetError";

export interface BackgroundAssetRecord {
  id: string;
  blob: Blob;
  bytes: number;
  name: string;
  createdAt: string;
}

export interface BackgroundAttribution {
  providerId: string;
  providerName: string;
  creator: string;
  creatorUrl?: string;
  landingUrl?: string;
  licenseName: string;
  licenseUrl?: string;
  attributionText: string;
  notice?: string;
}

export interface AttributionRecord extends BackgroundAttribution {
  imageUrl: string;
}

interface MediaSchema extends DBSchema {
  "background-assets": { key: string; value: BackgroundAssetRecord };
  "background-attributions": { key: string; value: AttributionRecord };
}

export type MediaDatabase = IDBPDatabase<MediaSchema>;

export const MEDIA_DB_NAME = "turnaki-media";

let opening: Promise<MediaDatabase> | undefined;

/** The media database, created on first open; opened once per page. */
export function openMediaDatabase(): Promise<MediaDatabase> {
  if (typeof indexedDB === "undefined") {
    return Promise.reject(
      new BackgroundAssetError("This browser cannot store uploaded backgrounds.", "unavailable"),
    );
  }
  opening ??= openDB<MediaSchema>(MEDIA_DB_NAME, 1, {
    upgrade(db) {
      if (!db.objectStoreNames.contains("background-assets")) {
        db.createObjectStore("background-assets", { keyPath: "id" });
      }
      if (!db.objectStoreNames.contains("background-attributions")) {
        db.createObjectStore("background-attributions", { keyPath: "imageUrl" });
      }
    },
  }).catch(() => {
    opening = undefined;
    throw new BackgroundAssetError("This browser cannot open media storage.", "unavailable");
  });
  return opening;
}

/** Forgets the open connection (tests delete the database between cases). */
export async function closeMediaDatabase(): Promise<void> {
  const db = await opening?.catch(() => undefined);
  db?.close();
  opening = undefined;
}
