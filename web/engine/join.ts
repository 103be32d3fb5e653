// Length-prefixed lists: "3:Ann|2:Bo|0:". Lengths count UTF-16 code units, so any text (bars,
// colons, emoji) round-trips without escaping.

export function lengthPrefixedJoin(items: readonly string[]): string {
  let out = "";
  for (let i = 0; i < items.length; i++) {
    const item = items[i]!;
    if (i > 0) out += "|";
    out += `${item.length}:${item}`;
  }
  return out;
}

/** The items of a length-prefixed text, or undefined when it is not one. */
export function splitLengthPrefixed(text: string): string[] | undefined {
  const items: string[] = [];
  if (text === "") return items;
  let at = 0;
  for (;;) {
    const colon = text.indexOf(":", at);
    if (colon < 0) return undefined;
    const digits = text.slice(at, colon);
    if (!/^[0-9]*$/.test(digits)) return undefined;
    const length = digits === "" ? 0 : Number(digits);
    const end = colon + 1 + length;
    if (end > text.length) return undefined;
    items.push(text.slice(colon + 1, end));
    if (end === text.length) return items;
    if (text[end] !== "|") return undefined;
    at = end + 1;
  }
}
