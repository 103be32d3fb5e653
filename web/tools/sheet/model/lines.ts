// Reading a column's text into cells.

/** Lines with CR LF and lone CR as LF, each trimmed, trailing empty lines dropped; inner blanks kept. */
export function readLines(text: string): string[] {
  const lines = text.replace(/\r\n?/g, "\n").split("\n");
  const out = lines.map((line) => line.trim());
  while (out.length > 0 && out[out.length - 1] === "") out.pop();
  return out;
}

export function nonBlankLines(text: string): string[] {
  return readLines(text).filter((line) => line !== "");
}

// eslint-disable-next-line no-control-regex -- control characters are what is removed
const CONTROL = /[\u0000-\u001f\u007f]/g;

/** Control characters removed, white space collapsed, trimmed, at most 120 characters. */
export function cleanName(value: string): string {
  const cleaned = value.replace(CONTROL, " ").replace(/\s+/g, " ").trim();
  return Array.from(cleaned).slice(0, 120).join("").trim();
}
