export type {
  BackgroundAttribution,
  EntryVisual,
  HistoryEntry,
  LabelMode,
  PageBackground,
  RemovalStrategy,
  SavedPalette,
  SegmentStyle,
  SoundPack,
  Wheel,
  WheelEntry,
  WheelContent,
  WheelSettings,
} from "./types";
export { newId, nowIso } from "./ids";
export { WHEEL_ICONS, iconForTitle, isWheelIcon, type WheelIconId } from "./icons";
export { BRAND_COLORS, BRAND_PALETTE_ID, BUILT_IN_PALETTES, paletteColors } from "./palettes";
export {
  TitleIndex,
  UNTITLED_WHEEL,
  takeWheelTitle,
  titleKey,
  titleNormalForm,
  uniqueWheelTitle,
} from "./titles";
export {
  DEFAULT_FONT_FAMILY,
  DEFAULT_SPIN_DURATION_MS,
  HISTORY_LIMIT,
  isObject,
  isWheelShaped,
  newEntry,
  newWheel,
  normalWinnerCount,
  normalizeSettings,
  normalizeVisual,
  normalizeWheel,
  withoutCloudLink,
} from "./normalise";
export {
  LCS_CELL_LIMIT,
  matchEntryTexts,
  setEntryLines,
  splitEntryLines,
  type EntryWindow,
} from "./entryLines";
export * from "./entryEdits";
export * from "./cloudEdits";
export { duplicateCountOf, eligibleCountOf, entryKey, knowsDuplicateCount } from "./listCounts";
