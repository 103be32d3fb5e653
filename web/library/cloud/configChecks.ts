import type { OnlineItemType } from "./types";

type Check = (config: unknown) => boolean;

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && !Array.isArray(v);
const texts = (v: unknown) => Array.isArray(v) && v.every((s) => typeof s === "string");
const optionalText = (v: unknown) => v === undefined || typeof v === "string";

/** A Spin Sheet record: optional id and title, a list of columns with optional texts. */
export function isSheetConfiguration(config: unknown): boolean {
  if (!isObject(config) || !optionalText(config.id) || !optionalText(config.title)) return false;
  return (
    Array.isArray(config.columns) &&
    config.columns.every(
      (c) => isObject(c) && optionalText(c.heading) && optionalText(c.entriesText),
    )
  );
}

/** The Teams configuration: roster text and team count, optional teams, names and pick. */
export function isTeamConfiguration(config: unknown): boolean {
  if (!isObject(config)) return false;
  return (
    typeof config.rosterText === "string" &&
    typeof config.teamCount === "number" &&
    optionalText(config.pickedName) &&
    (config.teams === undefined || (Array.isArray(config.teams) && config.teams.every(texts))) &&
    (config.teamNames === undefined || texts(config.teamNames))
  );
}

/** Until the wheel studio registers its structural check: an object with a list of entries. */
const fallbackWheelCheck: Check = (config) => isObject(config) && Array.isArray(config.entries);
let wheelCheck: Check = fallbackWheelCheck;

/** The wheel studio hands its structural check down (the library cannot import the wheel). */
export function setWheelConfigurationCheck(check: Check): void {
  wheelCheck = check;
}

export function acceptsConfiguration(type: OnlineItemType, config: unknown): boolean {
  switch (type) {
    case "wheel":
    case "slot":
      return wheelCheck(config);
    case "sheet":
      return isSheetConfiguration(config);
    case "team":
      return isTeamConfiguration(config);
  }
}
