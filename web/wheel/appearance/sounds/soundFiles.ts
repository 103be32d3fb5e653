export const MAX_SOUND_BYTES = 2_000_000;
const NAME_LIMIT = 180;

const BY_EXTENSION: Readonly<Record<string, string>> = {
  mp3: "audio/mpeg",
  mp2: "audio/mpeg",
  mpeg: "audio/mpeg",
  m4a: "audio/mp4",
  m4b: "audio/mp4",
  aac: "audio/aac",
  adts: "audio/aac",
  wav: "audio/wav",
  wave: "audio/wav",
  ogg: "audio/ogg",
  oga: "audio/ogg",
  opus: "audio/ogg",
  flac: "audio/flac",
  webm: "audio/webm",
  weba: "audio/webm",
  caf: "audio/x-caf",
  aiff: "audio/aiff",
  aif: "audio/aiff",
};

// Declared types browsers and systems use for the same formats.
const TYPE_ALIASES: Readonly<Record<string, string>> = {
  "audio/mpeg": "audio/mpeg",
  "audio/mp3": "audio/mpeg",
  "audio/mpeg3": "audio/mpeg",
  "audio/x-mpeg": "audio/mpeg",
  "audio/x-mp3": "audio/mpeg",
  "audio/mp4": "audio/mp4",
  "audio/x-m4a": "audio/mp4",
  "audio/m4a": "audio/mp4",
  "audio/aac": "audio/aac",
  "audio/x-aac": "audio/aac",
  "audio/aacp": "audio/aac",
  "audio/wav": "audio/wav",
  "audio/wave": "audio/wav",
  "audio/x-wav": "audio/wav",
  "audio/vnd.wave": "audio/wav",
  "audio/ogg": "audio/ogg",
  "audio/opus": "audio/ogg",
  "audio/vorbis": "audio/ogg",
  "application/ogg": "audio/ogg",
  "audio/flac": "audio/flac",
  "audio/x-flac": "audio/flac",
  "audio/webm": "audio/webm",
  "audio/x-caf": "audio/x-caf",
  "audio/aiff": "audio/aiff",
  "audio/x-aiff": "audio/aiff",
};

/** The audio type of an uploaded file, or null when it is not one we play. */
export function soundMimeType(name: string, declaredType: string): string | null {
  const dot = name.lastIndexOf(".");
  const extension = dot >= 0 ? name.slice(dot + 1).toLowerCase() : "";
  const byExtension = BY_EXTENSION[extension];
  if (byExtension) return byExtension;
  const declared = declaredType.toLowerCase().split(";")[0]!.trim();
  return TYPE_ALIASES[declared] ?? null;
}

export type SoundCheck =
  { readonly ok: true; readonly mime: string } | { readonly ok: false; readonly errorKey: string };

/** Whether an uploaded file may become a custom sound. */
export function checkSoundUpload(file: { name: string; type: string; size: number }): SoundCheck {
  if (file.size > MAX_SOUND_BYTES) return { ok: false, errorKey: "settings.media.soundTooLarge" };
  const mime = soundMimeType(file.name, file.type);
  return mime ? { ok: true, mime } : { ok: false, errorKey: "settings.media.soundUnsupported" };
}

export function libraryNameOf(name: string): string {
  return name.slice(0, NAME_LIMIT);
}

/** Library sounds must come over https. */
export function isSecureSoundUrl(url: string): boolean {
  try {
    return new URL(url).protocol === "https:";
  } catch {
    return false;
  }
}
