import { openDB, type DBSchema, type IDBPDatabase } from "idb";
import { safeStorage, STORAGE_KEYS } from "../../../library";
import { checkSoundUpload, isSecureSoundUrl, libraryNameOf } from "./soundFiles";

export type SoundKind = "tick" | "win";

export interface SoundRecord {
  id: string;
  name: string;
  kind: SoundKind;
  mime: string;
  dataUrl?: string;
  url?: string;
  attribution?: string;
}

interface SoundSchema extends DBSchema {
  files: { key: string; value: SoundRecord };
}

export const SOUNDS_DB_NAME = "turnaki-sounds";

let opening: Promise<IDBPDatabase<SoundSchema>> | undefined;

function soundsDb(): Promise<IDBPDatabase<SoundSchema>> {
  opening ??= openDB<SoundSchema>(SOUNDS_DB_NAME, 1, {
    upgrade(db) {
      if (!db.objectStoreNames.contains("files")) db.createObjectStore("files", { keyPath: "id" });
    },
  }).catch((error) => {
    opening = undefined;
    throw error;
  });
  return opening;
}

export async function closeSoundsDatabase(): Promise<void> {
  (await opening?.catch(() => undefined))?.close();
  opening = undefined;
}

function newSoundId(): string {
  return typeof crypto?.randomUUID === "function" ? crypto.randomUUID() : String(Date.now());
}

/** The current sound per kind: {tick: id, win: id}. */
export type SoundIndex = Partial<Record<SoundKind, string>>;

export function readSoundIndex(): SoundIndex {
  try {
    const parsed: unknown = JSON.parse(safeStorage.read(STORAGE_KEYS.soundsIndex) ?? "{}");
    const out: SoundIndex = {};
    if (parsed && typeof parsed === "object") {
      for (const kind of ["tick", "win"] as const) {
        const id = (parsed as Record<string, unknown>)[kind];
        if (typeof id === "string" && id) out[kind] = id;
      }
    }
    return out;
  } catch {
    return {};
  }
}

function writeSoundIndex(index: SoundIndex): void {
  safeStorage.write(STORAGE_KEYS.soundsIndex, JSON.stringify(index));
}

/** Raised with the text key of the message the user sees; nothing has changed. */
export class SoundUploadError extends Error {
  override readonly name = "SoundUploadError";
  constructor(readonly textKey: string) {
    super(textKey);
  }
}

async function readAsDataUrl(file: Blob, mime: string): Promise<string> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let binary = "";
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  // Stored under the type decided from the name, whatever the browser declared.
  return `data:${mime};base64,${btoa(binary)}`;
}

/** Keeps an uploaded file as the custom sound of `kind`; refusals change nothing. */
export async function uploadCustomSound(
  kind: SoundKind,
  file: Blob & { readonly name: string },
): Promise<SoundRecord> {
  const check = checkSoundUpload(file);
  if (!check.ok) throw new SoundUploadError(check.errorKey);
  const record: SoundRecord = {
    id: newSoundId(),
    name: libraryNameOf(file.name),
    kind,
    mime: check.mime,
    dataUrl: await readAsDataUrl(file, check.mime),
  };
  await (await soundsDb()).put("files", record);
  writeSoundIndex({ ...readSoundIndex(), [kind]: record.id });
  return record;
}

/** Chooses a sound from an outside library for `kind`. */
export async function chooseLibrarySound(
  kind: SoundKind,
  sound: { name: string; url: string; mime?: string; attribution: string },
): Promise<SoundRecord> {
  if (!isSecureSoundUrl(sound.url)) throw new SoundUploadError("settings.media.soundInsecure");
  const record: SoundRecord = {
    id: newSoundId(),
    name: libraryNameOf(sound.name),
    kind,
    mime: sound.mime ?? "audio/mpeg",
    url: sound.url,
    attribution: sound.attribution,
  };
  await (await soundsDb()).put("files", record);
  writeSoundIndex({ ...readSoundIndex(), [kind]: record.id });
  return record;
}

/** Clears the custom sound of `kind`; files whose ids are in `keepIds` stay stored. */
export async function clearCustomSound(
  kind: SoundKind,
  keepIds: Iterable<string> = [],
): Promise<void> {
  const index = readSoundIndex();
  const id = index[kind];
  delete index[kind];
  writeSoundIndex(index);
  if (id && !new Set(keepIds).has(id)) await (await soundsDb()).delete("files", id);
}

export async function readCustomSound(id: string): Promise<SoundRecord | null> {
  try {
    return (await (await soundsDb()).get("files", id)) ?? null;
  } catch {
    return null;
  }
}
