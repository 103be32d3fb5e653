// One definition per major release. The current major shows its own curated stage; earlier ones
// show their bullets from the release notes of the current language.

export interface SplashCard {
  readonly id: string;
  readonly titleKey: string;
  readonly bodyKey: string;
}

export interface Release {
  readonly major: number;
  readonly version: string;
  /** Accent colours as three decimal channels ("124 92 255"), for CSS rgb(). */
  readonly accents: readonly [string, string];
  readonly layout: "stage" | "notes";
  readonly cards: readonly SplashCard[];
}

const V9_CARDS: readonly SplashCard[] = ["rail", "stage", "sheet", "teams", "home", "fairness"].map(
  (id) => ({ id, titleKey: `v9splash.${id}.title`, bodyKey: `v9splash.${id}.body` }),
);

const ACCENTS: readonly (readonly [string, string])[] = [
  ["124 92 255", "56 189 248"],
  ["255 92 138", "255 181 71"],
  ["61 220 151", "56 189 248"],
  ["255 181 71", "255 92 138"],
  ["56 189 248", "124 92 255"],
  ["167 139 250", "61 220 151"],
  ["255 92 138", "124 92 255"],
  ["61 220 151", "255 181 71"],
  ["124 92 255", "255 92 138"],
];

export const RELEASES: ReadonlyMap<number, Release> = new Map(
  ACCENTS.map((accents, index) => {
    const major = index + 1;
    const release: Release = {
      major,
      version: `${major}.0.0`,
      accents,
      layout: major === 9 ? "stage" : "notes",
      cards: major === 9 ? V9_CARDS : [],
    };
    return [major, release] as const;
  }),
);

/** Names on the splash's demonstration wheel when no starter list is at hand. */
export const DEMO_NAMES: readonly string[] = ["Alex", "Sam", "Jordan", "Taylor", "Morgan", "Casey"];

/** Where the demonstration wheel rests: three full turns, then the third name under the pointer. */
export function demoRestAngle(names: number): number {
  const n = Math.max(1, names);
  return 3 * 360 + 360 - (2.5 * 360) / n;
}

/** Each name's equal share, as a percentage with at most one decimal. */
export function equalShare(names: number): number {
  return names > 0 ? Math.round(1000 / names) / 10 : 0;
}
