/** Wheel icons in menu order; each is labelled through the text key `identity.<id>`. */
export const WHEEL_ICONS = [
  "gamepad",
  "car",
  "plane",
  "building",
  "people",
  "person",
  "crown",
  "trophy",
  "rocket",
  "bike",
  "ship",
  "train",
  "bus",
  "map",
  "globe",
  "flag",
  "wrench",
  "hammer",
  "fitness",
  "music",
  "film",
  "pizza",
  "coffee",
  "heart",
  "star",
  "shield",
  "target",
  "flame",
  "zap",
  "dice",
  "swords",
  "gem",
  "ghost",
  "cpu",
  "bot",
  "briefcase",
  "spreadsheet",
  "book",
  "camera",
  "landmark",
  "trees",
  "mountain",
  "waves",
  "sparkles",
] as const;

export type WheelIconId = (typeof WHEEL_ICONS)[number];

const rules: ReadonlyArray<readonly [readonly string[], WheelIconId]> = [
  [["car", "manufacturer", "racing", "garage", "drive"], "car"],
  [["map"], "map"],
  [["country", "countries", "world", "global"], "globe"],
  [["dinner", "food", "meal"], "pizza"],
  [["weekend", "activity", "idea", "challenge", "silly", "random"], "sparkles"],
  [["music", "song", "genre"], "music"],
  [["film", "movie", "watch"], "film"],
];

/** The icon a new wheel gets from its title. */
export function iconForTitle(title: string): WheelIconId {
  const lower = title.toLowerCase();
  for (const [words, icon] of rules) if (words.some((w) => lower.includes(w))) return icon;
  return "gamepad";
}

export function isWheelIcon(id: unknown): id is WheelIconId {
  return typeof id === "string" && (WHEEL_ICONS as readonly string[]).includes(id);
}
