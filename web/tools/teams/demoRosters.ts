/** The demo chips' rosters; names are the same in every language. */
export const DEMO_CLASS: readonly string[] = [
  "Alex",
  "Sam",
  "Jordan",
  "Taylor",
  "Morgan",
  "Casey",
  "Riley",
  "Jamie",
  "Avery",
  "Cameron",
  "Drew",
  "Harper",
];
export const PARTY_OF_8: readonly string[] = [
  "Ava",
  "Ben",
  "Chris",
  "Dana",
  "Eli",
  "Fay",
  "Gus",
  "Hana",
];
