// The greeting: a display name is cleaned before Quillo says it, and left out when it is long,
// looks like an address or has nothing visible in it.
import type { TextRef } from "../understanding/answers";

const HIDDEN =
  // Control characters, the C1 range, zero-width characters, line and paragraph separators, BOM.
  // eslint-disable-next-line no-control-regex
  /[\u0000-\u001f\u007f-\u009f\u200b-\u200f\u2028\u2029\u2060\ufeff]/g;

export function greetingName(displayName: string | null | undefined): string | null {
  if (!displayName) return null;
  const name = displayName.replace(HIDDEN, "").replace(/\s+/g, " ").trim();
  if (!name || name.length > 24 || name.includes("@")) return null;
  return name;
}

export function greeting(displayName: string | null | undefined): TextRef {
  const name = greetingName(displayName);
  return name ? { key: "quillo.greeting.in", vars: { name } } : { key: "quillo.greeting.out.0" };
}
