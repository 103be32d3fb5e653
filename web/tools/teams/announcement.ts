/** What a screen reader hears after a split: each team's name and its members. */
export function splitAnnouncement(
  teams: readonly (readonly string[])[],
  names: readonly string[],
  fallback: (n: number) => string,
): string {
  return teams
    .map((members, i) => `${names[i]?.trim() || fallback(i + 1)}: ${members.join(", ")}`)
    .join(". ");
}
