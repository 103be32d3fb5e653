const USERNAME_RULE = /^[a-z0-9_-]{3,20}$/;

/** Trimmed and lower-cased, as user names are stored and looked up. */
export function normalizeUsername(name: string): string {
  return name.trim().toLowerCase();
}

/** 3 to 20 characters from a–z, 0–9, "_" and "-" after normalising. */
export function validateUsername(name: string): boolean {
  return USERNAME_RULE.test(normalizeUsername(name));
}
