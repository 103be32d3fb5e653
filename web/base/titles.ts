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
 * A name that does not clash with `inUse`: the base name plus the next free number. Shared by
 * wheel titles, sheet titles and column headings; `fallback` stands in for an empty name.
 */
export function uniqueTitle(inUse: readonly string[], wanted: string, fallback: string): string {
  const title = titleNormalForm(wanted) || fallback;
  const parsed = parseTitle(title);
  const usedKeys = new Set(inUse.map(titleKey));
  const suffixesByBase = new Map<string, Set<number>>();
  for (const used of inUse) {
    const p = parseTitle(titleNormalForm(used));
    const k = p.base.toLowerCase();
    let set = suffixesByBase.get(k);
    if (!set) suffixesByBase.set(k, (set = new Set()));
    set.add(p.suffix);
  }
  const recorded = suffixesByBase.get(parsed.base.toLowerCase()) ?? new Set<number>();
  const canonical = parsed.suffix > 1 ? `${parsed.base} ${parsed.suffix}` : parsed.base;
  const keep =
    !usedKeys.has(title.toLowerCase()) &&
    !recorded.has(parsed.suffix) &&
    !usedKeys.has(canonical.toLowerCase()) &&
    !(!parsed.hasNumber && recorded.has(1)) &&
    !parsed.malformed;
  if (keep) return title;
  let n = 1 + Math.max(1, ...recorded);
  while (usedKeys.has(`${parsed.base} ${n}`.toLowerCase())) n++;
  return `${parsed.base} ${n}`;
}
