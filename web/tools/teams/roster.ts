/** Lines of a roster: split at LF or CR LF, trimmed, empty lines dropped. */
function rosterLines(text: string): string[] {
  const out: string[] = [];
  for (const line of text.split(/\r?\n/)) {
    const trimmed = line.trim();
    if (trimmed !== "") out.push(trimmed);
  }
  return out;
}

/**
 * The people of a roster. A single line is read as a comma-separated list; two or more lines keep
 * commas inside a line ("Surname, First name" stays one person). Repeated names are told apart:
 * the first stays as typed, later ones become "Name (2)", "Name (3)" … skipping any text that is
 * already a name in the roster or was produced before.
 */
export function parseRoster(text: string): string[] {
  let names = rosterLines(text);
  if (names.length === 1) {
    names = (names[0] as string)
      .split(",")
      .map((part) => part.trim())
      .filter((part) => part !== "");
  }
  return distinguishRepeats(names);
}

function distinguishRepeats(names: readonly string[]): string[] {
  const typed = new Set(names);
  if (typed.size === names.length) return [...names];
  const taken = new Set<string>();
  // Where the search for each repeated name continues, so a long run of repeats stays linear.
  const nextSuffix = new Map<string, number>();
  return names.map((name) => {
    if (!taken.has(name)) {
      taken.add(name);
      return name;
    }
    let t = nextSuffix.get(name) ?? 2;
    let candidate = `${name} (${t})`;
    while (typed.has(candidate) || taken.has(candidate)) {
      t++;
      candidate = `${name} (${t})`;
    }
    nextSuffix.set(name, t + 1);
    taken.add(candidate);
    return candidate;
  });
}

/** Names for a new roster: trimmed, empty and exact repeats dropped, then read as a roster. */
export function cleanRosterNames(names: readonly string[]): string[] {
  const seen = new Set<string>();
  const kept: string[] = [];
  for (const raw of names) {
    const name = raw.trim();
    if (name === "" || seen.has(name)) continue;
    seen.add(name);
    kept.push(name);
  }
  return parseRoster(kept.join("\n"));
}

/** The roster as stored in the box: one name per line. */
export function rosterText(names: readonly string[]): string {
  return names.join("\n");
}
