import type { ImportedList, ListWheel } from "./listTypes";

const HEADING = /^#\s+(.*)$/;

/** Non-blank trimmed lines, without a leading byte order mark. */
export function textLines(source: string): string[] {
  const text = source.startsWith("\uFEFF") ? source.slice(1) : source;
  const out: string[] = [];
  for (const line of text.split(/\r\n|\r|\n/)) {
    const trimmed = line.trim();
    if (trimmed !== "") out.push(trimmed);
  }
  return out;
}

/** The lists of a text file: one untitled list, or one per "# Title" heading when it starts so. */
export function readEntriesText(source: string): ImportedList[] {
  const lines = textLines(source);
  if (lines.length === 0) return [];
  const entry = (text: string) => ({ text, weight: 1, enabled: true });
  if (!HEADING.test(lines[0] as string)) return [{ title: "", entries: lines.map(entry) }];
  const lists: Array<{ title: string; entries: ReturnType<typeof entry>[] }> = [];
  for (const line of lines) {
    const heading = HEADING.exec(line);
    if (heading) lists.push({ title: (heading[1] as string).trim(), entries: [] });
    else lists.at(-1)?.entries.push(entry(line));
  }
  return lists.filter((list) => list.entries.length > 0);
}

/** "# Title" then one line per entry, wheels separated by an empty line, LF endings. */
export function writeEntriesText(wheels: readonly ListWheel[]): string {
  return wheels
    .map((w) => [`# ${w.title}`, ...w.entries.map((e) => e.text)].join("\n") + "\n")
    .join("\n");
}
