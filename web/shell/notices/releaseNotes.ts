// Release notes: British English is the base list; each language may translate any record. A
// language's record replaces the title when it has one, and all bullets when it has as many as the
// base; otherwise each missing bullet falls back to the base's bullet in the same place.

export interface ReleaseNote {
  readonly version: string;
  readonly accent: string;
  readonly title: string;
  readonly bullets: readonly string[];
}

const BASE = "en-GB";

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** Reads a stored list leniently: records without a version are skipped, odd members emptied. */
export function parseNotes(value: unknown): ReleaseNote[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isRecord).flatMap((record) => {
    if (typeof record.version !== "string" || record.version === "") return [];
    const bullets = Array.isArray(record.bullets)
      ? record.bullets.filter((b): b is string => typeof b === "string")
      : [];
    return [
      {
        version: record.version,
        accent: typeof record.accent === "string" ? record.accent : "",
        title: typeof record.title === "string" ? record.title : "",
        bullets,
      },
    ];
  });
}

export function layerNotes(
  base: readonly ReleaseNote[],
  own: readonly ReleaseNote[],
): ReleaseNote[] {
  const byVersion = new Map(own.map((note) => [note.version, note]));
  return base.map((note) => {
    const local = byVersion.get(note.version);
    if (!local) return note;
    const bullets =
      local.bullets.length === note.bullets.length
        ? local.bullets
        : note.bullets.map((bullet, i) => local.bullets[i] ?? bullet);
    return { ...note, title: local.title !== "" ? local.title : note.title, bullets };
  });
}

async function fetchList(locale: string): Promise<ReleaseNote[] | undefined> {
  try {
    const response = await fetch(`/changelog/${locale}.json`);
    if (!response.ok) return undefined;
    return parseNotes(await response.json());
  } catch {
    return undefined;
  }
}

const cache = new Map<string, Promise<ReleaseNote[]>>();

/** The notes in a language, newest first; loaded once per page and language. */
export function loadReleaseNotes(locale: string): Promise<ReleaseNote[]> {
  let pending = cache.get(locale);
  if (!pending) {
    pending = (async () => {
      const [base, own] = await Promise.all([
        fetchList(BASE),
        locale === BASE ? Promise.resolve(undefined) : fetchList(locale),
      ]);
      return layerNotes(base ?? [], own ?? []);
    })();
    cache.set(locale, pending);
  }
  return pending;
}
