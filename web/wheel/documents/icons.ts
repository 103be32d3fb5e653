import { DOCUMENT_ICONS, isDocumentIcon, type DocumentIconId } from "../../base";

/** Wheels share the document icons; each is labelled through `identity.<id>`. */
export const WHEEL_ICONS = DOCUMENT_ICONS;
export type WheelIconId = DocumentIconId;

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

export const isWheelIcon: (id: unknown) => id is WheelIconId = isDocumentIcon;
