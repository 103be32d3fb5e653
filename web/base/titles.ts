// The unique-name rule: a base name plus the next free number.

/** Trimmed, with every run of white space as one blank. */
export function titleNormalForm(title: string): string {
  return title.trim().replace(/\s+/g, " ");
}

export function titleKey(title: string): string {
  return titleNormalForm(title).toLowerCase();
}

interface ParsedTitle {
  readonly base: string;
  readonly suffix: number;
  readonly hasNumber: boolean;
  readonly malformed: boolean;
}

const DIGITS = /^\d+$/;

function parseTitle(normal: string): ParsedTitle {
  const words = normal === "" ? [] : normal.split(" ");
  let keep = words.length;
  while (keep > 0 && DIGITS.test(words[keep - 1] ?? "")) keep--;
  const stripped = words.length - keep;
  const suffix = Number(words[keep]);
  if (stripped === 0 || keep === 0 || !Number.isSafeInteger(suffix)) {
    return { base: normal, suffix: 1, hasNumber: false, malformed: false };
  }
  return {
    base: words.slice(0, keep).join(" "),
    suffix: Math.max(1, suffix),
    hasNumber: true,
    malformed: stripped > 1,
  };
}

/**
 * The titles in use, indexed so that picking a free name costs the same however many there are:
 * a batch of new documents (a sign-in import, a stored library read at start) adds each title as
 * it is chosen instead of re-reading every title for every document.
 */
export class TitleIndex {
  /** Lower-case normal forms, with how many indexed titles have each. */
  private readonly keys = new Map<string, number>();
  private readonly suffixesByBase = new Map<string, Map<number, number>>();

  constructor(inUse: Iterable<string> = []) {
    for (const title of inUse) this.add(title);
  }

  add(title: string): void {
    this.count(title, 1);
  }

  /** Forgets one use of `title` (a document renamed or taken out of the batch). */
  remove(title: string): void {
    this.count(title, -1);
  }

  private count(title: string, step: 1 | -1): void {
    const normal = titleNormalForm(title);
    bump(this.keys, normal.toLowerCase(), step);
    const parsed = parseTitle(normal);
    const base = parsed.base.toLowerCase();
    let suffixes = this.suffixesByBase.get(base);
    if (!suffixes) this.suffixesByBase.set(base, (suffixes = new Map()));
    bump(suffixes, parsed.suffix, step);
  }

  /** A name that clashes with no indexed title (the index is left as it is). */
  unique(wanted: string, fallback: string): string {
    const title = titleNormalForm(wanted) || fallback;
    const parsed = parseTitle(title);
    const recorded =
      this.suffixesByBase.get(parsed.base.toLowerCase()) ?? new Map<number, number>();
    const canonical = parsed.suffix > 1 ? `${parsed.base} ${parsed.suffix}` : parsed.base;
    const keep =
      !this.keys.has(title.toLowerCase()) &&
      !recorded.has(parsed.suffix) &&
      !this.keys.has(canonical.toLowerCase()) &&
      !(!parsed.hasNumber && recorded.has(1)) &&
      !parsed.malformed;
    if (keep) return title;
    let n = 1 + Math.max(1, ...recorded.keys());
    while (this.keys.has(`${parsed.base} ${n}`.toLowerCase())) n++;
    return `${parsed.base} ${n}`;
  }

  /** `unique`, then indexes the chosen name. */
  take(wanted: string, fallback: string): string {
    const title = this.unique(wanted, fallback);
    this.add(title);
    return title;
  }
}

function bump<K>(counts: Map<K, number>, key: K, step: 1 | -1): void {
  const next = (counts.get(key) ?? 0) + step;
  if (next > 0) counts.set(key, next);
  else counts.delete(key);
}

/**
 * A name that does not clash with `inUse`: the base name plus the next free number. Shared by
 * wheel titles, sheet titles and column headings; `fallback` stands in for an empty name.
 */
export function uniqueTitle(inUse: readonly string[], wanted: string, fallback: string): string {
  return new TitleIndex(inUse).unique(wanted, fallback);
}
