// State fingerprints: the shared 32-bit FNV-1a hash of a JSON text, written in base 36.
import { fnv1a } from "../../base/aliases";

export { fnv1a };

export function fingerprint(value: unknown): string {
  return fnv1a(typeof value === "string" ? value : JSON.stringify(value)).toString(36);
}
