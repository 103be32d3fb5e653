import { secureRandomBytes } from "../engine";

/** No l, I, O, 0 or 1: short ids are read aloud and typed from screens. */
export const SHARE_ID_ALPHABET = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
export const SHARE_ID_LENGTH = 10;
/** 4 × 57: bytes at or above it are dropped so every character is equally likely. */
const LIMIT = 228;

/** A fresh short id from the secure random source, without modulo bias. */
export function drawShareId(random: (n: number) => Uint8Array = secureRandomBytes): string {
  let id = "";
  while (id.length < SHARE_ID_LENGTH) {
    for (const byte of random(16)) {
      if (byte >= LIMIT) continue;
      id += SHARE_ID_ALPHABET[byte % SHARE_ID_ALPHABET.length];
      if (id.length === SHARE_ID_LENGTH) break;
    }
  }
  return id;
}
